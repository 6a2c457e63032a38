// Main: veltrin's one window, which shows the pictures of a folder one after another with a
// random transition style, in the window or full screen.
#pragma once

#include <QStringList>
#include <QWidget>

#include "slideshow/view/transition_view.h"

class QFrame;
class QHBoxLayout;
class QStatusBar;
class QTimer;

class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // params: the program's command-line arguments without the program's own name.
  explicit TMainForm(const QStringList &params, QWidget *parent = nullptr);
  ~TMainForm() override;

  QFrame *Bevel1 = nullptr;
  TTransitionView *TransitionView = nullptr;
  QStatusBar *StatusBar = nullptr;
  QTimer *Timer = nullptr;

  void LoadPicturesFolder(const QString &folder);
  void LoadRandomPicture();
  void ShowNextPicture();
  void UpdateTimer();
  void SetFullScreen(bool on);

  void TimerTimer();
  void TransitionViewStart(TCustomTransitionView *Sender, const QImage &Picture, QImage &Screen);
  void TransitionViewStop(TCustomTransitionView *Sender);
  void TransitionViewProgress(TCustomTransitionView *Sender);
  void TransitionViewDblClick(TCustomTransitionView *Sender);
  // Answers whether the key was consumed.
  bool FormKeyDown(int key);

  // The program's end was requested; no transition starts any more.
  bool endRequested() const { return fEndRequested; }
  bool inFullScreen() const { return TransitionView->isWindow(); }

  // Read-only views of the window's state.
  const QStringList &pictures() const { return Pictures; }
  const QString &picturesPath() const { return PicturesPath; }
  const QString &showingImage() const { return ShowingImage; }
  const QString &loadedImage() const { return LoadedImage; }
  const QStringList &styleList() const { return fStyleList; }

  // The client size on a screen whose free area (its panels left out) is `room`, the window
  // manager adding `frame` around it: the designed 744 x 718 where that fits, else only as
  // high as the room allows. The status bar keeps its height; the picture area gives up the
  // rest, and still holds a slideshow copy (at most 600 pixels) at its own size.
  static QSize fittedClientSize(const QSize &room, const QSize &frame);
  // Sizes the window to its screen's free area and places it in the middle of it.
  void fitToScreen(const QRect &room);

  // The picture file names that the folder listing takes, sorted as the window lists them.
  // Raises an error naming the folder when it cannot be listed.
  static QStringList listPictureFiles(const QString &folder);
  // Why the folder cannot be listed, as the error report shows it; empty when it can be.
  static QString folderListingProblem(const QString &folder);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  void FormCreate(const QStringList &params);
  void requestEnd();
  void showWarning(const QString &text);
  bool loadPictureFile(const QString &name);
  // Runs a handler so that an error it raises reaches the error report, not the event loop.
  template <class F>
  void guarded(F &&f);

  QStringList Pictures;
  QString PicturesPath;
  QString ShowingImage;
  QString LoadedImage;
  QStringList fStyleList;
  TBackgroundMode fNormalBgMode = bmTiled;
  int fNormalFrameWidth = 1;
  bool fEndRequested = false;
  bool fCursorHidden = false;
  QHBoxLayout *fViewRow = nullptr;
};

extern TMainForm *MainForm;

// The texts of veltrin's messages.
inline const QString kCaptionWarning = QStringLiteral("Figyelem:");
inline const QString kMsgNotStandalone = QStringLiteral("Ez a program önmagában nem futtatható !!!");
inline const QString kMsgBadToken = QStringLiteral("Hibás indítási kód !!!");
inline const QString kMsgNoPictures = QStringLiteral("Nincsenek kép fájlok a könyvtárban !!!");
// Ours, in the same manner, for a folder that cannot be listed; %1 is the folder.
inline const QString kMsgFolderMissing = QStringLiteral("A(z) '%1' könyvtár nem található !!!");
inline const QString kMsgNotAFolder = QStringLiteral("A(z) '%1' nem könyvtár !!!");
inline const QString kMsgFolderUnreadable = QStringLiteral("A(z) '%1' könyvtár tartalma nem olvasható !!!");
