#pragma once

#include <QString>

class Theme
{
public:
    // Full path of settings.ini, shared by every part of the program that
    // keeps preferences; creates its folder when missing.
    static QString settingsFilePath();
};
