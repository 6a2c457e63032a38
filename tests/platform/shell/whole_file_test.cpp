/*
 * Checks that writeWholeFile either leaves the new content under the path or leaves the old file
 * (or no file) in place, with no second file left in the folder, and that it returns an errno
 * value for the failure. Each case builds a disk with a factory and routes the write through it
 * with shell::ScopedWholeFileDisk. The folder listing and the file bytes are then read back
 * through the ordinary file system.
 */
#include "platform/shell/whole_file.h"
#include "qstring_print.h"
#include "troubled_disk.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

namespace {

using shell_test::bytesOf;
using shell_test::filesIn;

// Each case writes 100 kB over an old file or none: what is under the name afterwards is the
// new content or else exactly the old one (or nothing), and no other file is left.
TEST(WholeFile, IsWrittenWholeOrLeavesTheOldFileAndNoTemporary) {
  // 100 * 1024 = 102,400 bytes. This is more than the 16 * 1024 that the two "full disk" cases
  // get, so they expect ENOSPC, and less than 1 << 20 (1,048,576), so the "room enough" cases
  // expect 0.
  const QByteArray content(100 * 1024, 'x');
  // The old content differs from the new in both length and bytes, so any mix of old and new
  // content fails the byte comparison below.
  const QByteArray old("régi tartalom");
  struct Case {
    const char *what;
    std::function<std::unique_ptr<shell::WholeFileDisk>()> disk;
    bool hasOld;
    int error;
  };
  const Case cases[] = {
      {"room enough, new", [] { return std::make_unique<shell_test::FullDisk>(1 << 20); }, false, 0},
      {"room enough, over an old one", [] { return std::make_unique<shell_test::FullDisk>(1 << 20); }, true,
       0},
      {"full disk, new", [] { return std::make_unique<shell_test::FullDisk>(16 * 1024); }, false, ENOSPC},
      {"full disk, over an old one", [] { return std::make_unique<shell_test::FullDisk>(16 * 1024); }, true,
       ENOSPC},
      {"disk full from the start", [] { return std::make_unique<shell_test::FullDisk>(0); }, true, ENOSPC},
      {"refusing folder, over an old one", [] { return std::make_unique<shell_test::RefusingFolder>(); },
       true, EACCES},
      {"refusing folder, new", [] { return std::make_unique<shell_test::RefusingFolder>(); }, false, EACCES},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    // The name holds a space and a non-ASCII letter, and filesIn must list it back exactly as
    // written.
    const QString path = dir.filePath(QStringLiteral("lista é.pdf"));
    if (c.hasOld) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(old);
    }
    // The disk is created outside the inner block so that it outlives the seam that refers to it.
    const auto disk = c.disk();
    {
      // The seam lives only for this block, so the checks that follow read the folder without it.
      shell::ScopedWholeFileDisk seam(*disk);
      EXPECT_EQ(shell::writeWholeFile(path, content), c.error);
    }
    const bool written = c.error == 0;
    // For example, "full disk, new" expects an empty folder, so any temporary file the failed
    // write had created must be gone.
    EXPECT_EQ(filesIn(dir.path()), (written || c.hasOld) ? QStringList{"lista é.pdf"} : QStringList{});
    if (written)
      EXPECT_EQ(bytesOf(path), content);
    else if (c.hasOld)
      EXPECT_EQ(bytesOf(path), old);
  }
}

TEST(WholeFile, AMissingFolderIsNamedByItsError) {
  QTemporaryDir dir;
  // The folder "nincs" is never created, so the write must fail with ENOENT and leave the
  // temporary folder empty.
  EXPECT_EQ(shell::writeWholeFile(dir.filePath("nincs/lista.pdf"), "x"), ENOENT);
  EXPECT_EQ(filesIn(dir.path()), QStringList{});
}

}  // namespace
