/*
 * Serves folder listings from a map in memory, so that a walk can be tested without a disk.
 * Opening a folder gives a number that the scanner maps to a relative path; read() looks that path
 * up in the tree and close() forgets it. The tree is shared between scanners and test, the numbers
 * belong to one scanner.
 */
#pragma once

#include "platform/directoryscanner.h"

#include <QAtomicInt>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSemaphore>
#include <QThread>

#include <memory>

// A folder tree held in memory, listed through the scanner interface.
// `gate` holds the walk at the root until released; `endless` makes every
// folder hold one more, so the walk only ends when it is cancelled.
struct FakeTree
{
    QHash<QByteArray, QList<QPair<QByteArray, bool>>> folders; // relative path -> (name, isDir)
    QSemaphore *gate = nullptr;
    bool endless = false;
    // Atomic, so the test can look at it while a walk runs on another thread.
    QAtomicInt reads = 0;
};

class FakeDirectoryScanner : public DirectoryScanner
{
public:
    explicit FakeDirectoryScanner(std::shared_ptr<FakeTree> tree)
        : m_tree(std::move(tree))
    {
    }

    static std::function<std::unique_ptr<DirectoryScanner>()> factory(
        std::shared_ptr<FakeTree> tree)
    {
        return [tree] { return std::make_unique<FakeDirectoryScanner>(tree); };
    }

    int openRoot(const QByteArray &) override
    {
        if (m_tree->gate)
            m_tree->gate->acquire();
        return handleFor({});
    }

    int openChild(int parent, const QByteArray &relative) override
    {
        // Handle 0 is the root, whose path is empty, so its child "a" is "a" and not "/a"; "b"
        // below that becomes "a/b".
        const QByteArray base = parent == 0 ? QByteArray() : m_open.value(parent);
        const QByteArray rel = base.isEmpty() ? relative : base + '/' + relative;
        if (!m_tree->endless && !m_tree->folders.contains(rel))
            return -1;
        return handleFor(rel);
    }

    void read(int folder, Listing &listing) override
    {
        listing.names.clear();
        listing.items.clear();
        m_tree->reads.fetchAndAddRelaxed(1);
        if (m_tree->endless) {
            QThread::msleep(2);
            add(listing, "deeper", true);
            return;
        }
        for (const auto &[name, isDir] : m_tree->folders.value(m_open.value(folder)))
            add(listing, name, isDir);
    }

    void close(int folder) override { m_open.remove(folder); }

private:
    static void add(Listing &listing, const QByteArray &name, bool isDir)
    {
        // The offset is taken before the name is appended: "ab" and "cde" give (0, 2) and (2, 3)
        // in "abcde".
        listing.items.push_back({int(listing.names.size()), int(name.size()), isDir});
        listing.names.append(name);
    }

    int handleFor(const QByteArray &rel)
    {
        const int handle = rel.isEmpty() ? 0 : ++m_next;
        m_open.insert(handle, rel);
        return handle;
    }

    std::shared_ptr<FakeTree> m_tree;
    QHash<int, QByteArray> m_open;
    int m_next = 0;
};
