#pragma once

#include <QString>

// Tells a program from a document among files that carry the run bit. Files
// copied from FAT or NTFS drives carry it on everything, so the bit alone
// would run a text file.
class ProgramFile
{
public:
    ProgramFile() = delete;

    // True for a regular file (after links) that this user may run and
    // that starts as an ELF binary or with "#!", or else whose content type,
    // guessed from its name and first bytes, is a kind of program (a binary
    // or a script, never plain text) or unknown.
    static bool isRunnable(const QString &path);
};
