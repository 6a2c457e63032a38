// TForm1: the main window, the only way into the program's features (menu and toolbar),
// with the status-bar clock and the application-wide error handler.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QMainWindow>
#include <QString>

#include <exception>
#include <future>
#include <vector>

#include "app/main_menu.h"
#include "archive/restore_transaction.h"
#include "datastore/main_fields.h"

class QAction;
class QLabel;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace forms {
class ImageView;
}
namespace storage {
class Table;
}

// The shared fields v_prdir, v_efilt and v_jogsz are the main window's own, held in
// datastore::MainWindowFields so that other windows read them without this header.
class TForm1 : public QMainWindow, public datastore::MainWindowFields {
  Q_OBJECT

 public:
  explicit TForm1(QWidget *parent = nullptr);
  ~TForm1() override;

  void FormCreate();
  void FormShow();
  void Timer1Timer();
  void MyExceptionHandler(QObject *Sender, const std::exception &E);
  // The close box; false when the user keeps the program running.
  bool FormClose();
  void Befejezs1Click();
  void SpeedButton21Click();
  void Kikapcsol1Click();
  void Nyomtat1Click();
  void Label1Click();
  // Delete-all commands of the maintenance menus (delete_all.cpp).
  void sszesadattrlse1Click();
  void sszesadattrlse2Click();
  void sszesadattrlse3Click();
  void sszesadattrlse4Click();
  void sszesadattrlse5Click();
  void sszesadattrlse6Click();
  void sszesadattrlse7Click();
  void sszesadattrlse8Click();
  void sszesadattrlse9Click();
  // Hand-overs to the slideshow, the help document, the law texts and the updater
  // (handovers.cpp).
  void Veltrin1Click();
  void Segtsg1Click();
  void SpeedButton19Click();
  void N1997viXLItrvnyHATLYTALAN1Click();
  void N2013viCYItrvny1Click();
  void Frissts1Click();
  // Closes the tables and the database in order and ends the program: every exit path
  // (close box, exit command, update hand-over) ends through here.
  void endProgram();

  // Opens the target when the guard's table has a record, else shows the guard's message.
  void OpenFormIfTableNotEmpty(app::Guard guard, const app::Target &target,
                               app::GuardCount count = app::GuardCount::Filtered);
  // Runs a menu command by its entry name ("Felvtel1"), as a click on it would.
  void runCommand(const QString &entryName);

  // Enables exactly the commands whose window, report or handler exists.
  void refreshCommands();

  QString panelText(int panel) const;
  void setPanelText(int panel, const QString &text);

  // The start could not open the database; the program ends with a non-zero status.
  bool startFailed() const { return startFailed_; }
  // One of the exit paths has ended the program.
  bool terminated() const { return terminated_; }

  QToolBar *ToolBar1 = nullptr;
  forms::ImageView *Image1 = nullptr;
  QLabel *Label1 = nullptr;
  QStatusBar *StatusBar1 = nullptr;
  QTimer *Timer1 = nullptr;

 protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  bool event(QEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

 private:
  void buildMenu();
  void buildToolBar();
  void buildStatusBar();
  void buildPicture();
  void runTarget(const app::MenuRow &row);
  bool targetExists(const app::Target &target) const;
  bool openDatabase();
  void storeProgramFolder();
  void clearStagedLeftovers();
  void reportInterruptedRestore();
  bool askExit();
  void closeDatabase();
  void terminate(int status);

  struct CommandSlot {
    QAction *action;
    const app::MenuRow *row;
  };
  struct ToolSlot {
    QToolButton *button;
    const app::ToolRow *row;
  };
  std::vector<CommandSlot> commands_;
  std::vector<ToolSlot> tools_;
  QLabel *panels_[2] = {nullptr, nullptr};
  // The background picture, drawn on a thread of its own while the program starts, for
  // the picture control's size then.
  std::future<QImage> background_;
  QSize backgroundSize_;
  bool shown_ = false;
  bool startFailed_ = false;
  bool terminated_ = false;
  archive::InterruptedRestoreResult interruptedRestore_;
  QStringList recreatedIndexes_;  // by the start, for the backup log
  bool closing_ = false;
};

extern TForm1 *Form1;

namespace app {

// The clock text of the status bar: date and time, a blank between them.
QString clockText(const QDateTime &t);

}  // namespace app
