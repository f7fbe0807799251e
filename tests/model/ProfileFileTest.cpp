/*
 * Tests ProfileFile's Read and Write on real files in temporary folders. A missing file reads as
 * an empty document, and a write replaces a file whole and fails in a missing folder. A file
 * larger than kMaxFileSize, or a named pipe, makes Read return an empty optional.
 */
#include "TestFiles.h"
#include "model/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(ProfileFile, MissingFileReadsAsEmptyDocument)
{
    QTemporaryDir dir;
    const std::optional<ProfileDocument> document = ProfileFile::Read(dir.filePath("none.TK310"));
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->Lines().isEmpty());
}

// The old content is longer than the new, so leftover bytes would show; the folder listing checks
// that no other file remains beside it.
TEST(ProfileFile, WriteReplacesTheWholeFileAndLeavesNothingBeside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.TK310");
    WriteRaw(path, "[OLD]\nx=1\nmuch longer old content than the new one\n");
    ProfileDocument document;
    document.SetString("S", "k", "v");
    ASSERT_TRUE(ProfileFile::Write(path, document));
    EXPECT_EQ(ReadAll(path), QByteArray("[S]\r\nk=v\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.TK310"});
}

TEST(ProfileFile, WriteIntoMissingFolderFails)
{
    QTemporaryDir dir;
    ProfileDocument document;
    document.SetString("S", "k", "v");
    EXPECT_FALSE(ProfileFile::Write(dir.filePath("no/such/folder/a.TK310"), document));
}

// The first file is exactly kMaxFileSize bytes and is read. The second is head.size() bytes over
// the limit, and Read returns no document for it.
TEST(ProfileFile, OversizedFileIsRefusedButOneAtTheLimitIsRead)
{
    QTemporaryDir dir;
    const QString atLimit = dir.filePath("limit.TK310");
    const QByteArray head = "[S]\nk=v\n";
    WriteRaw(atLimit, head + QByteArray(ProfileFile::kMaxFileSize - head.size(), '\n'));
    const std::optional<ProfileDocument> read = ProfileFile::Read(atLimit);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetString("S", "k", ""), "v");

    const QString tooLarge = dir.filePath("large.TK310");
    WriteRaw(tooLarge, head + QByteArray(ProfileFile::kMaxFileSize, '\n'));
    EXPECT_FALSE(ProfileFile::Read(tooLarge));
}

// A pipe, a device or a socket chosen as a settings file is no profile file:
// reading it must neither wait for a writer nor read without end.
TEST(ProfileFile, PipeIsRefusedWithoutWaitingForAWriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe.TK310");
    const QByteArray nativePath = QFile::encodeName(path);
    // mkfifo creates a named pipe; opening it for reading with no writer blocks on POSIX.
    ASSERT_EQ(mkfifo(nativePath.constData(), 0600), 0);

    // Should the reader wait for a writer after all, one comes late, so that
    // the test ends with a failure rather than hanging.
    std::atomic<bool> returned = false;
    // Polls every 20 ms for up to three seconds. If the reader has still not returned, opening the
    // write end without blocking releases a reader held in open, and the timing check below then
    // fails.
    std::thread lateWriter([&nativePath, &returned] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!returned && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (returned)
            return;
        const int fd = open(nativePath.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
    });
    const auto start = std::chrono::steady_clock::now();
    const std::optional<ProfileDocument> document = ProfileFile::Read(path);
    const auto waited = std::chrono::steady_clock::now() - start;
    returned = true;
    lateWriter.join();

    EXPECT_FALSE(document);
    // Two seconds is under the writer's three, so a read released only by the late writer fails
    // here.
    EXPECT_LT(waited, std::chrono::seconds(2));
}

}  // namespace
