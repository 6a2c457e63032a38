// TForm900: the scanner window. Scans one picture, lets the user try one image effect at a
// time on it, and puts the result into the picture slot whose menu opened the window.
#pragma once

#include "masterdata/artimg/artimg_types.h"
#include "platform/forms/form_base.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QTableWidget;
class QWidget;
class TArtImg;

namespace forms {
class ImageView;
}
namespace scanner {
class ScannerControl;
}

namespace masterdata {

class PictureSlot;

// A scan larger than this on either side is reduced for working on.
inline constexpr int kScanKeptSide = 419;

// The working copy of a scan: the scan itself when neither side exceeds 419 pixels, else
// reduced to 161 pixels on its longer side (the other side rounded, halves to even).
QImage MakeScanWorkingCopy(const QImage &scanned);

// An optional sign and decimal digits whose value fits in 32 bits.
bool IsIntegerText(const QString &text);

// The emboss direction of an item index of the direction list; any other index is aiLeft.
TaiDirection embossDirection(int index);
// The shape and the frame type of an item index of their lists; an index outside counts as 0.
TaiGradShape gradShapeOfIndex(int index);
TaiFrameType frameTypeOfIndex(int index);

// The texture of the bitmap frame: 64 x 64 pixels, green with light rings, tiling seamlessly.
QImage makeFrameTexture();

// The effect a control of the effect panel belongs to: changing the control applies it.
enum class EffectGroup {
  Rgb,
  Contrast,
  Brightness,
  Saturation,
  Posterize,
  Solarize,
  GaussianBlur,
  SplitBlur,
  Emboss,
  MonoNoise,
  ColorNoise,
  Mosaic,
  Spray,
  Mirror,
  Pencil,
  MonoBrush,
  AlphaGradient,
  Interlaced,
  Frame,
};

// The scroll bars of the effect panel (ScrollBar1 ... ScrollBar28): the reset puts back the
// default, the handlers read the position.
struct EffectScrollBar {
  int number;
  const char *caption;
  int min, max, def;
  EffectGroup group;
};
extern const std::array<EffectScrollBar, 28> kEffectScrollBars;

// The colour boxes (ColorBox1 ... ColorBox7), each with its default colour.
struct EffectColorBox {
  const char *caption;
  TColor def;
  EffectGroup group;
};
extern const std::array<EffectColorBox, 7> kEffectColorBoxes;

// Lets the slot's scan item open the scanner window for this slot; number is the slot's
// number in a window with two slots, 0 in a window with one.
void offerScanning(PictureSlot &slot, int number);

}  // namespace masterdata

class TForm900 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm900(QWidget *parent = nullptr);
  ~TForm900() override;

  // Opens the window for a slot, whose "Tárol" then writes there. number 1 or 2 goes into
  // v_imagen; 0 (a window with one slot) leaves it.
  void ScanIntoPictureSlot(masterdata::PictureSlot &slot, int number);

  void BitBtn1Click();  // "Beolvas"
  void Twain1PostScan(int flag);
  void BitBtn2Click();  // "Tárol"
  void BitBtn5Click();  // "Elvet"
  void BitBtn3Click();  // "Új"
  // The effect handlers.
  void effectChange(masterdata::EffectGroup group);
  void commonEffectClick(int index);  // the twelve buttons of "Common Effects"
  void applyClick();                  // the custom convolution filter
  void simpleBlurClick();
  void embossKindClick(int kind);  // 0 simple, 1 rugged rusty, 2 topographical
  void frameKindClick(int kind);   // 0 simple, 1 gradient, 2 artistic, 3 bitmap
  void colorBoxClick(int box);     // 0-based

  // The caller's slot number, 1 or 2.
  unsigned char v_imagen = 1;

  forms::Lazy<scanner::ScannerControl> Twain1{this};
  forms::Lazy<QComboBox> ComboBox5{this};
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn3{this};
  forms::Lazy<QPushButton> BitBtn4{this};
  forms::Lazy<QPushButton> BitBtn5{this};
  forms::Lazy<forms::ImageView> Imgscan{this};  // the scan as it came, hidden
  forms::Lazy<forms::ImageView> tmpimg{this};   // the working copy, hidden
  forms::Lazy<TArtImg> ArtImg1{this};           // the working picture
  forms::Lazy<forms::ImageView> Image2{this};   // the bitmap frame's texture, hidden
  forms::Lazy<QScrollArea> ScrollBox1{this};
  forms::Lazy<QWidget> Panel{this};                   // the effect groups
  forms::LazyArray<QScrollBar, 28> ScrollBars{this};  // ScrollBar1 ... at [0] ...
  forms::LazyArray<QLabel, 28> ValueLabels{this};     // "[" + position + "]" of each
  forms::LazyArray<QPushButton, 12> CommonEffects{this};
  forms::Lazy<QTableWidget> StringGrid1{this};
  forms::Lazy<QLineEdit> Edit1{this};  // the divisor
  forms::Lazy<QPushButton> ApplyButton{this};
  forms::Lazy<QPushButton> SimpleBlurButton{this};
  forms::LazyArray<QRadioButton, 3> EmbossKinds{this};
  forms::Lazy<QComboBox> ComboBox1{this};  // emboss direction
  forms::Lazy<QCheckBox> CheckBox1{this};  // "IsColor"
  forms::Lazy<QCheckBox> CheckBox2{this};  // "IsRusty"
  forms::Lazy<QCheckBox> CheckBox3{this};  // mirror "Horizontal"
  forms::Lazy<QCheckBox> CheckBox4{this};  // mirror "Vertical"
  forms::Lazy<QComboBox> ComboBox2{this};  // gradient shape
  forms::LazyArray<QRadioButton, 4> FrameKinds{this};
  forms::Lazy<QCheckBox> CheckBox5{this};  // "Feathering"
  forms::Lazy<QComboBox> ComboBox3{this};  // frame shape
  forms::Lazy<QComboBox> ComboBox4{this};  // frame type
  forms::LazyArray<QPushButton, 7> ColorBoxes{this};

  // The colour of a colour box (0-based).
  TColor boxColor(int box) const { return colors_.at(box); }

 protected:
  void buildControls() override;
  void FormShow() override;
  void FormClose() override;

 private:
  void FormCreate();
  QScrollBar *scrollBar(int number) const { return ScrollBars.at(number - 1); }
  int position(int number) const;
  void RestoreEffectBase();
  // Puts every effect control back to its default; applies nothing.
  void resetEffects();
  // Runs an effect from the working copy under the hourglass; an error goes to the
  // application's handler.
  template <class F>
  void runEffect(F &&effect);
  void applyGroup(masterdata::EffectGroup group);
  void showPositions(masterdata::EffectGroup group);
  void enableEmbossControls(int kind);
  void enableFrameControls(int kind);
  void setBoxColor(int box, TColor color);
  // Step 2 of the showing and of "Új", once the list of scanners is there.
  void deviceStep();
  void onSourcesListed();
  // The buttons and the effect panel after a scan ended.
  void showScanOutcome();

  std::array<TColor, 7> colors_{};
  QPointer<masterdata::PictureSlot> target_;
  bool scanPending_ = false;     // a scan runs whose outcome this window waits for
  bool listed_ = false;          // the scanners were listed once
  bool waitingForList_ = false;  // step 2 waits for the list
  bool resetting_ = false;       // the controls change without applying anything
};

extern TForm900 *Form900;
