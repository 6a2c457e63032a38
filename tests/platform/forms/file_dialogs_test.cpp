/*
 * Tests the file dialog helpers, first through a scripted seam (ScriptedFileDialogs, installed by
 * ScopedFileDialogs) and then through Qt's real dialogs. The scripted seam answers requests in the
 * order they were queued and records each request. The real runs are answered from a zero-delay
 * timer that finds the active modal QFileDialog, reads its options and rejects it. FileDialog
 * carries its file name, filter index and folder from one execute to the next.
 */
#include <gtest/gtest.h>

#include "platform/forms/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include "qstring_print.h"
#include "scripted_file_dialogs.h"

using namespace forms;

// Pipe-separated name and pattern pairs become Qt's "name (patterns)" filters joined by ";;". A ";
// " between patterns becomes a space, and an empty text stays empty.
TEST(FileDialogs, FilterPairsBecomeQtFilters) {
  EXPECT_EQ(qtFilterFromPairs(QStringLiteral("CSV állomány|*.csv|TEXT állomány|*.txt")),
            QStringLiteral("CSV állomány (*.csv);;TEXT állomány (*.txt)"));
  EXPECT_EQ(qtFilterFromPairs(QStringLiteral("Minden fotó állomány|*.bmp; *.jpg; *.tif")),
            QStringLiteral("Minden fotó állomány (*.bmp *.jpg *.tif)"));
  EXPECT_EQ(qtFilterFromPairs(QString()), QString());
}

TEST(FileDialogs, DialogKeepsNameAndIndexAndRecordsRequests) {
  ScriptedFileDialogs dlgs;
  ScopedFileDialogs guard(dlgs);
  // The queued answers are a choice (file name and filter index 1) and then a cancel, used by the
  // two execute calls in that order.
  FileDialog save(FileDialogKind::Save, QStringLiteral("CSV állomány|*.csv|TEXT állomány|*.txt"));
  save.filterIndex = 2;
  dlgs.choose(QStringLiteral("/tmp/ki/halak"), 1);
  dlgs.cancel();

  ASSERT_TRUE(save.execute());
  EXPECT_EQ(save.fileName, QStringLiteral("/tmp/ki/halak"));
  EXPECT_EQ(save.filterIndex, 1);
  // The folder is taken from the directory of the chosen file name, and the next request starts
  // there.
  EXPECT_EQ(save.folder, QStringLiteral("/tmp/ki"));

  EXPECT_FALSE(save.execute());
  EXPECT_EQ(save.fileName, QStringLiteral("/tmp/ki/halak"));  // a cancel changes nothing

  ASSERT_EQ(dlgs.requests.size(), 2u);
  EXPECT_EQ(dlgs.requests[0].kind, FileDialogKind::Save);
  // The request carries the filter index the dialog held before the answer changed it.
  EXPECT_EQ(dlgs.requests[0].filterIndex, 2);
  EXPECT_EQ(dlgs.requests[1].folder, QStringLiteral("/tmp/ki"));
}

TEST(FileDialogs, FolderChoiceAndUnscriptedDialog) {
  ScriptedFileDialogs dlgs;
  ScopedFileDialogs guard(dlgs);
  dlgs.choose(QStringLiteral("/tmp/mentes"));
  EXPECT_EQ(chooseFolder(nullptr, QStringLiteral("Mappa:"), QStringLiteral("/tmp")),
            QStringLiteral("/tmp/mentes"));
  EXPECT_EQ(dlgs.requests.back().kind, FileDialogKind::Folder);

  int unscripted = 0;
  // With no answer queued, the call goes to this hook and gives an empty path.
  dlgs.onUnscripted = [&](const FileDialogRequest &) { ++unscripted; };
  EXPECT_EQ(chooseFolder(nullptr, QStringLiteral("Mappa:"), QStringLiteral("/tmp")), QString());
  EXPECT_EQ(unscripted, 1);
}

TEST(FileDialogs, SaveDialogLeavesTheOverwriteQuestionToTheWindowWhenAsked) {
  ScriptedFileDialogs dlgs;
  ScopedFileDialogs guard(dlgs);
  FileDialog save(FileDialogKind::Save, QStringLiteral("CSV állomány|*.csv"));
  save.confirmOverwrite = false;
  dlgs.cancel();
  EXPECT_FALSE(save.execute());
  ASSERT_EQ(dlgs.requests.size(), 1u);
  EXPECT_FALSE(dlgs.requests[0].confirmOverwrite);
  // A newly built save dialog asks about overwriting unless told not to.
  EXPECT_TRUE(FileDialog(FileDialogKind::Save).confirmOverwrite);
}

// The real dialog, answered while it shows: the option reaches the platform's dialog.
TEST(FileDialogs, RealSaveDialogTakesTheOverwriteOption) {
  for (const bool confirm : {false, true}) {
    FileDialogRequest r;
    r.kind = FileDialogKind::Save;
    r.filter = QStringLiteral("CSV állomány|*.csv");
    r.confirmOverwrite = confirm;
    bool seen = false;
    // This starts at the expected value, so the check on seen is what proves the dialog was
    // actually reached and its option read.
    bool dontConfirm = !confirm;
    QTimer::singleShot(0, [&] {
      if (auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
        seen = true;
        dontConfirm = dlg->testOption(QFileDialog::DontConfirmOverwrite);
        dlg->reject();
      }
    });
    // Rejecting the real dialog gives no result.
    EXPECT_FALSE(fileDialogs().run(nullptr, r).has_value());
    EXPECT_TRUE(seen);
    EXPECT_EQ(dontConfirm, !confirm);
  }
}

// Every kind of dialog is Qt's own, whatever the desktop offers.
TEST(FileDialogs, RealDialogsAreQtsOwn) {
  for (const FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save, FileDialogKind::Folder}) {
    FileDialogRequest r;
    r.kind = kind;
    bool seen = false;
    bool own = false;
    QTimer::singleShot(0, [&] {
      if (auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
        seen = true;
        // DontUseNativeDialog being set shows that the dialog is Qt's own widget, whatever the
        // desktop offers.
        own = dlg->testOption(QFileDialog::DontUseNativeDialog);
        dlg->reject();
      }
    });
    EXPECT_FALSE(fileDialogs().run(nullptr, r).has_value());
    EXPECT_TRUE(seen);
    EXPECT_TRUE(own) << int(kind);
  }
}
