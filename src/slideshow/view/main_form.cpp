#include "slideshow/view/main_form.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "launch_token.h"
#include "platform/forms/messages.h"
#include "platform/forms/window_frame.h"
#include "platform/shell/seams.h"
#include "slideshow/view/veltrin_seams.h"
#include "slideshow/view/whole_jpeg.h"

TMainForm *MainForm = nullptr;

namespace {

// Every picture format the program can be given, as name masks.
const QStringList kPictureMasks = {"*.bmp", "*.ico", "*.emf", "*.wmf", "*.jpeg",
                                   "*.jpg", "*.png", "*.tif", "*.tiff"};

// Leading and trailing blanks and control characters do not belong to an argument.
QString trimArgument(const QString &text) {
  auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control; };
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.mid(first, last - first);
}

// The reader for a picture is chosen by the file's extension.
QByteArray formatOfExtension(const QString &fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == "jpg" || ext == "jpeg") return "jpeg";
  if (ext == "tif" || ext == "tiff") return "tiff";
  return ext.toLatin1();
}

// The designed client area; the status bar's height.
constexpr QSize kClientSize(744, 718);
constexpr int kStatusBarHeight = 19;
// What a window manager adds around the client area before it has decorated the window:
// a title bar and thin borders.
constexpr QSize kFrameEstimate(2, 31);

}  // namespace

TMainForm::TMainForm(const QStringList &params, QWidget *parent) : QWidget(parent) {
  MainForm = this;
  setObjectName("MainForm");
  setWindowTitle("Ovta - Veltrin:");
  forms::useFixedMainWindowFrame(this);
  setFixedSize(kClientSize);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  QFont f = font();
  f.setFamilies({"Tahoma", f.family()});
  f.setPointSize(8);
  setFont(f);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  fViewRow = new QHBoxLayout;
  fViewRow->setSpacing(0);
  column->addLayout(fViewRow, 1);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::VLine | QFrame::Raised);
  Bevel1->setLineWidth(1);
  Bevel1->setFixedWidth(1);
  fViewRow->addWidget(Bevel1);

  TransitionView = new TTransitionView(this);
  TransitionView->setObjectName("TransitionView");
  TransitionView->setAlign(alClient);
  TransitionView->setColor(Qt::black);
  TransitionView->setCenter(true);
  TransitionView->setProportional(true);
  TransitionView->setStretch(false);
  TransitionView->setFrameWidth(1);
  TransitionView->setFrameColor(QColor(128, 128, 128));
  TransitionView->setStep(3);
  TransitionView->setDelay(30);
  TransitionView->setExactTiming(true);
  TransitionView->SetStyle(0);
  TransitionView->setShowHint(false);
  TransitionView->OnDblClick = [this](TCustomTransitionView *s) { TransitionViewDblClick(s); };
  TransitionView->OnStart = [this](TCustomTransitionView *s, const QImage &p, QImage &sc) {
    TransitionViewStart(s, p, sc);
  };
  TransitionView->OnStop = [this](TCustomTransitionView *s) { TransitionViewStop(s); };
  TransitionView->OnProgress = [this](TCustomTransitionView *s) { TransitionViewProgress(s); };
  TransitionView->installEventFilter(this);  // the window sees key presses first
  fViewRow->addWidget(TransitionView, 1);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setFixedHeight(kStatusBarHeight);
  StatusBar->setSizeGripEnabled(false);
  auto *panel = new QLabel("Dupla klikk: Teljes képeryő / normál mód.", StatusBar);
  panel->setObjectName("StatusPanel");
  StatusBar->addWidget(panel, 1);
  column->addWidget(StatusBar);

  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, [this] { guarded([this] { TimerTimer(); }); });

  FormCreate(params);
}

TMainForm::~TMainForm() {
  // In full screen the control has no parent; bring it home so that it is destroyed with us.
  SetFullScreen(false);
  if (MainForm == this) MainForm = nullptr;
}

template <class F>
void TMainForm::guarded(F &&f) {
  try {
    f();
  } catch (...) {
    veltrin::handleException(std::current_exception());
  }
}

void TMainForm::FormCreate(const QStringList &params) {
  shell::random().randomize();
  Pictures.clear();
  TCustomTransitionView::GetStyleNames(fStyleList);
  fNormalBgMode = TransitionView->BgMode();
  fNormalFrameWidth = TransitionView->FrameWidth();
  if (params.isEmpty()) {
    showWarning(kMsgNotStandalone);
    requestEnd();
  } else if (trimArgument(params.value(1)) != QString::fromLatin1(tarkolin::kLaunchToken)) {
    // A refused start ends at once: the folder is not listed, so no second message follows.
    showWarning(kMsgBadToken);
    requestEnd();
  } else {
    guarded([&] { LoadPicturesFolder(params.value(0)); });
  }
  UpdateTimer();
}

void TMainForm::requestEnd() {
  fEndRequested = true;
  Timer->stop();
  veltrin::terminator().terminate();
}

void TMainForm::showWarning(const QString &text) {
  forms::showMessage(text, kCaptionWarning);
}

QString TMainForm::folderListingProblem(const QString &folder) {
  const QFileInfo info(folder);
  if (!info.exists()) return kMsgFolderMissing.arg(folder);
  if (!info.isDir()) return kMsgNotAFolder.arg(folder);
  // Listing needs the right to read the folder and to look up its entries.
  if (!info.isReadable() || !info.isExecutable()) return kMsgFolderUnreadable.arg(folder);
  return {};
}

QStringList TMainForm::listPictureFiles(const QString &folder) {
  // An empty listing must mean a folder without pictures, never one that could not be read.
  if (const QString problem = folderListingProblem(folder); !problem.isEmpty())
    throw std::runtime_error(problem.toStdString());
  // Without QDir::Hidden and QDir::System, hidden and special files stay out.
  QStringList names = QDir(folder).entryList(kPictureMasks, QDir::Files, QDir::NoSort);
  std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

void TMainForm::LoadPicturesFolder(const QString &folder) {
  if (folder == PicturesPath) return;
  const QStringList listing = listPictureFiles(folder);
  if (listing.isEmpty()) {
    showWarning(folder + "\n" + kMsgNoPictures);
    requestEnd();
    return;
  }
  Pictures = listing;
  PicturesPath = folder;
  if (PicturesPath.endsWith('/')) PicturesPath.chop(1);
  LoadRandomPicture();
}

bool TMainForm::loadPictureFile(const QString &name) {
  const QString path = PicturesPath + "/" + name;
  QImageReader reader(path, formatOfExtension(name));
  // A camera's photo stored turned, with its orientation tag, is shown standing upright.
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) return false;
  // Qt shows a JPEG cut short with its missing part grey: such a file is no picture to show.
  if (reader.format() == "jpeg" && !veltrin::jpegFileReadsWhole(path)) return false;
  TransitionView->setPicture(image);
  return true;
}

void TMainForm::LoadRandomPicture() {
  LoadedImage.clear();
  if (Pictures.isEmpty()) return;
  while (!Pictures.isEmpty()) {
    int index = shell::random().random(Pictures.size());
    if (Pictures.size() >= 2)
      while (Pictures[index] == ShowingImage) index = shell::random().random(Pictures.size());
    const QString name = Pictures[index];
    if (loadPictureFile(name)) {
      LoadedImage = name;
      return;
    }
    // A picture that cannot be read drops out of the show; the others go on.
    Pictures.removeAt(index);
  }
  showWarning(PicturesPath + "\n" + kMsgNoPictures);
  requestEnd();
}

void TMainForm::ShowNextPicture() {
  Timer->stop();
  if (Pictures.isEmpty() || fEndRequested) return;
  if (TransitionView->Busy()) TransitionView->Stop();
  TransitionView->SetStyle(shell::random().random(fStyleList.size()) + 1);
  ShowingImage = LoadedImage;
  TransitionView->Execute();
}

void TMainForm::UpdateTimer() {
  const bool run =
      !TransitionView->Busy() && !TransitionView->Manual() && !Pictures.isEmpty() && !fEndRequested;
  if (!run)
    Timer->stop();
  else if (!Timer->isActive())
    Timer->start();
}

QSize TMainForm::fittedClientSize(const QSize &room, const QSize &frame) {
  // A picture area of at least a slideshow copy and its frame lines, whatever the screen.
  const int lowest = 600 + 2 + kStatusBarHeight;
  const int height = std::clamp(room.height() - frame.height(), lowest, kClientSize.height());
  return {kClientSize.width(), height};
}

void TMainForm::fitToScreen(const QRect &room) {
  // Before the window manager has decorated the window its frame is not known yet.
  QSize frame = frameGeometry().size() - size();
  if (frame.isEmpty()) frame = kFrameEstimate;
  setFixedSize(fittedClientSize(room.size(), frame));
  const QSize whole = size() + frame;
  move(room.x() + std::max(0, (room.width() - whole.width()) / 2),
       room.y() + std::max(0, (room.height() - whole.height()) / 2));
}

void TMainForm::SetFullScreen(bool on) {
  if (on && TransitionView->Align() == alClient) {
    TransitionView->setFocus();
    TransitionView->setAlign(alNone);
    fViewRow->removeWidget(TransitionView);
    TransitionView->setBgMode(bmNone);
    TransitionView->setFrameWidth(0);
    TransitionView->setShowHint(false);
    TransitionView->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : kClientSize;
    TransitionView->setGeometry(0, 0, size.width(), size.height());
    TransitionView->show();
    TransitionView->raise();
    TransitionView->activateWindow();
    TransitionView->setFocus();
    if (!fCursorHidden) {
      QGuiApplication::setOverrideCursor(Qt::BlankCursor);
      fCursorHidden = true;
    }
  } else if (!on && TransitionView->Align() != alClient) {
    TransitionView->setParent(this, Qt::Widget);
    fViewRow->addWidget(TransitionView, 1);
    TransitionView->setAlign(alClient);
    TransitionView->setBgMode(fNormalBgMode);
    TransitionView->setFrameWidth(fNormalFrameWidth);
    TransitionView->setShowHint(true);
    TransitionView->show();
    if (fCursorHidden) {
      QGuiApplication::restoreOverrideCursor();
      fCursorHidden = false;
    }
  }
}

void TMainForm::TimerTimer() {
  ShowNextPicture();
}

void TMainForm::TransitionViewStart(TCustomTransitionView *, const QImage &, QImage &) {
  UpdateTimer();
  // The next picture is loaded while this transition runs on its own copy.
  LoadRandomPicture();
}

void TMainForm::TransitionViewStop(TCustomTransitionView *) {
  UpdateTimer();
}

void TMainForm::TransitionViewProgress(TCustomTransitionView *) {}

void TMainForm::TransitionViewDblClick(TCustomTransitionView *) {
  if (TransitionView->Align() == alClient)
    SetFullScreen(true);
  else if (inFullScreen())
    SetFullScreen(false);
}

bool TMainForm::FormKeyDown(int key) {
  if (key == Qt::Key_Escape && inFullScreen()) {
    SetFullScreen(false);
    return true;
  }
  return false;
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == TransitionView && event->type() == QEvent::KeyPress &&
      FormKeyDown(static_cast<QKeyEvent *>(event)->key()))
    return true;
  return QWidget::eventFilter(watched, event);
}

void TMainForm::keyPressEvent(QKeyEvent *event) {
  if (!FormKeyDown(event->key())) QWidget::keyPressEvent(event);
}

void TMainForm::closeEvent(QCloseEvent *event) {
  SetFullScreen(false);
  QWidget::closeEvent(event);
}
