/*
 * Scans a photo and edits it before storing it in a picture slot. Showing the window lists the
 * scanner sources once in the background; "Beolvas" starts an asynchronous scan whose end arrives
 * in Twain1PostScan. The scan is kept in Imgscan and its working copy, shrunk when too large, in
 * tmpimg; ArtImg1 shows and edits that copy. Every effect control reruns one effect from the
 * working copy, so effects never add up. "Tárol" stores ArtImg1's picture into the slot that
 * opened the window. scanPending_, waitingForList_ and resetting_ stop late scans, late lists and
 * programmatic control changes from acting.
 */
#include "masterdata/scanner_form.h"

#include "masterdata/artimg/art_img.h"
#include "masterdata/master_forms.h"
#include "masterdata/picture_slot.h"
#include "photos/picture_io.h"
#include "platform/forms/color_dialogs.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"
#include "platform/forms/messages.h"
#include "platform/scanner/scanner_control.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

TForm900 *Form900 = nullptr;

using forms::named;
using masterdata::EffectGroup;

namespace masterdata {

namespace {

const QString kNoScannerSystem = QStringLiteral("TWAIN meghajtó nem elérhető!!!");
const QString kNoSourceChosen = QStringLiteral("Nincs kiválasztva TWAIN meghajtó !!!");
const QString kIntegersOnly = QStringLiteral("Please use only integers!");

// Item i of the direction combo; embossDirection maps the same index to the emboss direction.
const char *const kDirections[] = {"UpLeft", "Up",       "UpRight", "Left",
                                   "Right",  "DownLeft", "Down",    "ownRight"};
// Item i of both shape combos is cast straight to TaiGradShape(i), so these 17 entries follow the
// enum up to gsRadDownRight.
const char *const kShapes[] = {"gsRect",    "gsRoundRect",   "gsEllipse", "gsHorizCenter", "gsVertCenter",
                               "gsLeft",    "gsRight",       "gsUp",      "gsDown",        "gsRadUpLeft",
                               "gsRadUp",   "gsRadUpRight",  "gsRadLeft", "gsRadRight",    "gsRadDownLeft",
                               "gsRadDown", "gsRadDownRight"};
// Item i of the frame type combo becomes TaiFrameType(i) in frameTypeOfIndex, up to ftRock.
const char *const kFrameTypes[] = {"ftForest",     "ftAsphalt", "ftFrost",      "ftRedChaos",   "ftDarkChaos",
                                   "ftLightChaos", "ftPaper",   "ftWall",       "ftOrangeSkin", "ftRugged",
                                   "ftSnow",       "ftRain",    "ftColdPoints", "ftHotPoints",  "ftRock"};
// Combo indexes set by resetEffects: direction 3, shape 1 in both shape combos, frame type 1.
constexpr int kDirectionDefault = 3;  // "Left"
constexpr int kShapeDefault = 1;      // "gsRoundRect"
constexpr int kFrameTypeDefault = 1;  // "ftAsphalt"

// The kernel grid's default: the identity.
constexpr int kGridDefault[3][3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}};

// A button caption with its call. The table's captureless lambdas convert to the function pointer.
struct CommonEffect {
  const char *caption;
  void (*call)(TArtImg &);
};
// Entry i drives button i+1, placed in row i/3 and column i%3, so the twelve make four rows of
// three.
const CommonEffect kCommonEffects[12] = {
    {.caption = "Antialias", .call = [](TArtImg &a) { a.ai_AntiAlias(); }},
    {.caption = "Grayscale", .call = [](TArtImg &a) { a.ai_GrayScale(); }},
    {.caption = "Laplace", .call = [](TArtImg &a) { a.ai_Laplace(); }},
    {.caption = "Invert", .call = [](TArtImg &a) { a.ai_Invert(); }},
    {.caption = "HiPass", .call = [](TArtImg &a) { a.ai_HiPass(); }},
    {.caption = "Sharpen", .call = [](TArtImg &a) { a.ai_Sharpen(); }},
    {.caption = "Soften", .call = [](TArtImg &a) { a.ai_Soften(); }},
    {.caption = "SoftenLess", .call = [](TArtImg &a) { a.ai_SoftenLess(); }},
    {.caption = "FindEdges", .call = [](TArtImg &a) { a.ai_FindEdges(aiUp); }},
    {.caption = "EdgeEnhance", .call = [](TArtImg &a) { a.ai_EdgeEnhance(); }},
    {.caption = "DraftOutlines", .call = [](TArtImg &a) { a.ai_DraftOutlines(); }},
    {.caption = "Chalk", .call = [](TArtImg &a) { a.ai_Chalk(); }},
};

// Radio captions in the order of the kEmbossEnables and kFrameEnables rows and of the kind indexes
// applyGroup tests.
const char *const kEmbossKinds[] = {"Simple Emboss", "RuggedRusty Emboss", "Topographical Emboss"};
const char *const kFrameKinds[] = {"Simple", "Gradient", "Artistic", "Bitmap"};

// What each emboss kind enables: Roughness, Precision, "IsColor", "IsRusty".
constexpr bool kEmbossEnables[3][4] = {
    {false, false, true, false}, {true, false, false, true}, {false, true, true, false}};
// What each frame kind enables: frame type, source colour, destination colour, "Feathering".
constexpr bool kFrameEnables[4][4] = {{false, true, false, false},
                                      {false, true, true, true},
                                      {true, false, false, true},
                                      {false, false, false, true}};

// The colour boxes by their place in kEffectColorBoxes.
enum ColorBox {
  // Values 0 to 6 in the order of kEffectColorBoxes; they index that table, ColorBoxes and colors_
  // alike.
  kBrush,
  kBackground,
  kGradientSource,
  kGradientDestination,
  kInterlace,
  kFrameSource,
  kFrameDestination
};

}  // namespace

// The scroll bar with number n is entry n-1 here and is stored at index n-1, so entries stay in
// number order. min, max and def set its range and reset value, and group names the effect a move
// reruns.
const std::array<EffectScrollBar, 28> kEffectScrollBars = {{
    {.number = 1, .caption = "Red", .min = -255, .max = 255, .def = 0, .group = EffectGroup::Rgb},
    {.number = 2, .caption = "Green", .min = -255, .max = 255, .def = 0, .group = EffectGroup::Rgb},
    {.number = 3, .caption = "Blue", .min = -255, .max = 255, .def = 0, .group = EffectGroup::Rgb},
    {.number = 4, .caption = "Contrast", .min = -255, .max = 255, .def = 0, .group = EffectGroup::Contrast},
    {.number = 5,
     .caption = "Brightness",
     .min = -255,
     .max = 255,
     .def = 0,
     .group = EffectGroup::Brightness},
    {.number = 6,
     .caption = "Saturation",
     .min = -128,
     .max = 128,
     .def = 0,
     .group = EffectGroup::Saturation},
    {.number = 7,
     .caption = "Gaussian blur",
     .min = 1,
     .max = 50,
     .def = 1,
     .group = EffectGroup::GaussianBlur},
    {.number = 8, .caption = "Split blur", .min = 1, .max = 50, .def = 1, .group = EffectGroup::SplitBlur},
    {.number = 9, .caption = "Amount", .min = 1, .max = 10, .def = 1, .group = EffectGroup::Emboss},
    {.number = 10, .caption = "Roughness", .min = 1, .max = 50, .def = 50, .group = EffectGroup::Emboss},
    {.number = 11, .caption = "Precision", .min = 1, .max = 100, .def = 50, .group = EffectGroup::Emboss},
    {.number = 12, .caption = "Mono Noise", .min = 0, .max = 255, .def = 0, .group = EffectGroup::MonoNoise},
    {.number = 13,
     .caption = "Color Noise",
     .min = 0,
     .max = 255,
     .def = 0,
     .group = EffectGroup::ColorNoise},
    {.number = 14, .caption = "Posterize", .min = 0, .max = 255, .def = 0, .group = EffectGroup::Posterize},
    {.number = 15, .caption = "Solarize", .min = 0, .max = 255, .def = 0, .group = EffectGroup::Solarize},
    {.number = 16, .caption = "Mosaic", .min = 0, .max = 30, .def = 0, .group = EffectGroup::Mosaic},
    {.number = 17, .caption = "Spray", .min = 0, .max = 100, .def = 0, .group = EffectGroup::Spray},
    {.number = 18, .caption = "Density", .min = 0, .max = 255, .def = 255, .group = EffectGroup::Pencil},
    {.number = 19, .caption = "Inaccuracy", .min = 0, .max = 255, .def = 150, .group = EffectGroup::Pencil},
    {.number = 20, .caption = "Brush Width", .min = 1, .max = 20, .def = 1, .group = EffectGroup::MonoBrush},
    {.number = 21, .caption = "Density", .min = 0, .max = 255, .def = 255, .group = EffectGroup::MonoBrush},
    {.number = 22, .caption = "Noise", .min = 0, .max = 255, .def = 255, .group = EffectGroup::MonoBrush},
    {.number = 23, .caption = "Alpha", .min = 0, .max = 100, .def = 50, .group = EffectGroup::AlphaGradient},
    {.number = 24, .caption = "Line Width", .min = 1, .max = 255, .def = 1, .group = EffectGroup::Interlaced},
    {.number = 25,
     .caption = "Space Width",
     .min = 1,
     .max = 255,
     .def = 1,
     .group = EffectGroup::Interlaced},
    {.number = 26, .caption = "Alpha", .min = 0, .max = 100, .def = 50, .group = EffectGroup::Interlaced},
    {.number = 27, .caption = "Width", .min = 1, .max = 50, .def = 20, .group = EffectGroup::Frame},
    {.number = 28, .caption = "Alpha", .min = 0, .max = 100, .def = 50, .group = EffectGroup::Frame},
}};

// In ColorBox order. def is the colour resetEffects gives each box, and group is the effect a new
// colour reruns.
const std::array<EffectColorBox, 7> kEffectColorBoxes = {{
    {.caption = "Brush Color", .def = artimg::rgbColor(0, 128, 192), .group = EffectGroup::MonoBrush},
    {.caption = "Background Color", .def = artimg::kWhite, .group = EffectGroup::MonoBrush},
    {.caption = "Source Color", .def = artimg::kBlack, .group = EffectGroup::AlphaGradient},
    {.caption = "Destination Color", .def = artimg::kWhite, .group = EffectGroup::AlphaGradient},
    {.caption = "Spurce Color", .def = artimg::kBlack, .group = EffectGroup::Interlaced},
    {.caption = "Spurce Color", .def = artimg::kBlack, .group = EffectGroup::Frame},
    {.caption = "Destination Color", .def = artimg::kWhite, .group = EffectGroup::Frame},
}};

// A scan wider or higher than kScanKeptSide is scaled so its longer side is kSlotSide; a smaller
// one is used as it is.
QImage MakeScanWorkingCopy(const QImage &scanned) {
  if (scanned.width() > kScanKeptSide || scanned.height() > kScanKeptSide)
    return photos::ScaleToLongerSide(scanned, kSlotSide);
  return scanned;
}

// Only an optionally signed run of digits that fits a 32-bit int passes. "-12" and "+7" pass;
// "1.5", " 3" and "" fail. "3000000000" matches the pattern but is above 2147483647, so it fails
// too.
bool IsIntegerText(const QString &text) {
  static const QRegularExpression kInteger(QStringLiteral("^[+-]?[0-9]+$"));
  if (!kInteger.match(text).hasMatch()) return false;
  bool ok = false;
  const qlonglong v = text.toLongLong(&ok);  // digits beyond 64 bits fail here
  return ok && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

TaiDirection embossDirection(int index) {
  static const TaiDirection kByIndex[] = {aiUpLeft, aiUp,       aiUpRight, aiLeft,
                                          aiRight,  aiDownLeft, aiDown,    aiDownRight};
  // Any index outside 0 to 7, such as -1 from a combo with no current item, falls back to aiLeft.
  return index >= 0 && index < int(std::size(kByIndex)) ? kByIndex[index] : aiLeft;
}

TaiGradShape gradShapeOfIndex(int index) {
  // Outside 0 to gsRadDownRight, such as -1, the shape is gsRect.
  return index >= 0 && index <= gsRadDownRight ? TaiGradShape(index) : gsRect;
}

TaiFrameType frameTypeOfIndex(int index) {
  // Outside 0 to ftRock, such as -1, the frame type is ftForest.
  return index >= 0 && index <= ftRock ? TaiFrameType(index) : ftForest;
}

// A 64 by 64 tile of green rings for the bitmap frame. light runs from 0 to 120, so red spans 30
// to 150, green 110 to 200 and blue 40 to 160. At the centre (32, 32) the distance is 0, ring is 1
// and the colour is (150, 200, 160).
QImage makeFrameTexture() {
  constexpr int kSide = 64;
  QImage texture(kSide, kSide, QImage::Format_RGB888);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Distance to the tile's centre measured round the tile, so the edges meet.
      const double dx = std::min(std::abs(x - kSide / 2), kSide - std::abs(x - kSide / 2));
      const double dy = std::min(std::abs(y - kSide / 2), kSide - std::abs(y - kSide / 2));
      const double ring = std::pow(std::cos(std::hypot(dx, dy) * 0.45), 8.0);  // 0..1, light on the rings
      const int light = int(std::lround(ring * 120));
      texture.setPixelColor(x, y, QColor(30 + light, 110 + light * 3 / 4, 40 + light));
    }
  }
  return texture;
}

void offerScanning(PictureSlot &slot, int number) {
  // The callback looks Form900 up when scanning is chosen and passes on the slot number given here
  // to ScanIntoPictureSlot.
  slot.setScanner([number](PictureSlot &s) {
    if (Form900) Form900->ScanIntoPictureSlot(s, number);
  });
  // The item works once the scanner window exists.
  QAction *item = slot.scanItem();
  // Set now and again whenever the menu opens, so a scanner window created later enables the item.
  item->setEnabled(Form900 != nullptr);
  QObject::connect(slot.menu(), &QMenu::aboutToShow, item, [item] { item->setEnabled(Form900 != nullptr); });
}

}  // namespace masterdata

TForm900::TForm900(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form900"));
  setWindowTitle(QStringLiteral("Beolvasás szkennerről:"));
  setFixedSize(707, 440);
}

TForm900::~TForm900() = default;

namespace {

// A group box whose grid holds captions in column 0, controls in column 1 and value labels in
// column 2, which takes no stretch.
QGroupBox *effectGroup(const char *caption, QWidget *parent) {
  auto *box = new QGroupBox(QString::fromLatin1(caption), parent);
  auto *grid = new QGridLayout(box);
  grid->setContentsMargins(6, 4, 6, 6);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(1, 1);
  // One caption width for every group, so the bars line up down the panel.
  grid->setColumnMinimumWidth(0,
                              box->fontMetrics().horizontalAdvance(QStringLiteral("Destination Color")) + 8);
  return box;
}

QGridLayout *gridOf(QGroupBox *box) {
  // Valid only for boxes from effectGroup, whose layout is a QGridLayout.
  return static_cast<QGridLayout *>(box->layout());
}

// A control on a row of its own under its caption label.
void addCaptioned(QGroupBox *box, const QString &caption, QWidget *control) {
  QGridLayout *grid = gridOf(box);
  // A new row after those in use, so rows come in the order of the calls.
  const int row = grid->rowCount();
  grid->addWidget(forms::caption(caption, control, box), row, 0);
  // The control spans columns 1 and 2, so combos and colour boxes are as wide as a bar with its
  // value.
  grid->addWidget(control, row, 1, 1, 2);
}

}  // namespace

void TForm900::buildControls() {
  using masterdata::kEffectColorBoxes;
  using masterdata::kEffectScrollBars;

  // The top panel: the scanners and the buttons.
  ComboBox5 = named(new QComboBox(this), "ComboBox5");
  // Wide enough for the source names; the button widths below take this width into account.
  ComboBox5->setMinimumWidth(260);
  forms::setHint(ComboBox5, QStringLiteral("TWAIN meghajtó kiválasztása !"));
  const struct {
    forms::Lazy<QPushButton> *button;
    const char *name;
    const char *caption;
    const char *hint;
  } kButtons[] = {
      {.button = &BitBtn1, .name = "BitBtn1", .caption = "Beolvas", .hint = "Szkennelés indítása !"},
      {.button = &BitBtn2, .name = "BitBtn2", .caption = "Tárol", .hint = "Fotó tárolása !"},
      {.button = &BitBtn5, .name = "BitBtn5", .caption = "Elvet", .hint = "Eddigi szerkesztések elvetése !"},
      {.button = &BitBtn3, .name = "BitBtn3", .caption = "Új", .hint = "Fotó elvetése (új beolvasás) !"},
      {.button = &BitBtn4, .name = "BitBtn4", .caption = "Befejezés", .hint = nullptr},
  };
  auto *top = new QHBoxLayout;
  top->addWidget(forms::caption(QStringLiteral("TWAIN"), ComboBox5, this));
  top->addWidget(ComboBox5);
  top->addStretch(1);
  for (const auto &b : kButtons) {
    auto *button = named(new QPushButton(QString::fromUtf8(b.caption), this), b.name);
    if (b.hint) forms::setHint(button, QString::fromUtf8(b.hint));
    // As wide as their captions need: at the style's usual width the row would not fit the
    // window beside a source list wide enough for its names.
    button->setFixedWidth(std::max(64, button->fontMetrics().horizontalAdvance(button->text()) + 24));
    *b.button = button;
    top->addWidget(button);
  }

  // The left panel: the working picture in its 313 x 313 area, and the hidden pictures.
  ArtImg1 = named(new TArtImg, "ArtImg1");
  // Fixed size, so the scroll area scrolls a picture larger than its 313-pixel area instead of
  // shrinking it.
  ArtImg1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto *area = named(new QScrollArea(this), "PictureArea");
  area->setFixedSize(313, 313);
  area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  area->setWidget(ArtImg1);
  auto *pictureBox = new QGroupBox(QStringLiteral("Beolvasott fotó"), this);
  auto *pictureLayout = new QVBoxLayout(pictureBox);
  pictureLayout->addWidget(area);
  pictureLayout->addStretch(1);
  Imgscan = named(new forms::ImageView(this), "Imgscan");
  tmpimg = named(new forms::ImageView(this), "tmpimg");
  Image2 = named(new forms::ImageView(this), "Image2");
  // Never shown. Imgscan keeps the scan as received, tmpimg the working copy every effect starts
  // from, and Image2 the texture of the bitmap frame.
  for (forms::ImageView *hidden : {Imgscan.get(), tmpimg.get(), Image2.get()}) hidden->hide();
  Image2->setPicture(masterdata::makeFrameTexture());
  Image2->setFixedSize(64, 64);

  // The right panel: a scroll box with the eleven effect groups.
  Panel = named(new QWidget, "Panel");
  auto *groups = new QVBoxLayout(Panel);
  groups->setContentsMargins(2, 2, 2, 2);

  // Bars and value labels are made first, by number, so each group below can place them.
  for (const auto &s : kEffectScrollBars) {
    auto *bar = new QScrollBar(Qt::Horizontal);
    bar->setObjectName(QStringLiteral("ScrollBar%1").arg(s.number));
    bar->setRange(s.min, s.max);
    bar->setValue(s.def);
    bar->setMinimumWidth(120);
    // Bar number n is stored at index n-1, as its value label is below.
    ScrollBars[s.number - 1] = bar;
    auto *value = new QLabel;
    value->setObjectName(QStringLiteral("ValueLabel%1").arg(s.number));
    // Wide enough for "[-255]", the longest text a value label shows, since no bar goes below
    // -255.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("[-255]")) + 4);
    ValueLabels[s.number - 1] = value;
  }
  // A scroll bar on a row of its own: caption, bar, value.
  const auto addBar = [this](QGroupBox *box, int number) {
    QGridLayout *grid = gridOf(box);
    const int row = grid->rowCount();
    QScrollBar *bar = scrollBar(number);
    grid->addWidget(forms::caption(QString::fromLatin1(kEffectScrollBars[number - 1].caption), bar, box), row,
                    0);
    grid->addWidget(bar, row, 1);
    grid->addWidget(ValueLabels[number - 1], row, 2);
  };
  // The seven colour boxes. Their colours are set by resetEffects through setBoxColor.
  for (int i = 0; i < 7; ++i) {
    auto *box = new QPushButton;
    box->setObjectName(QStringLiteral("ColorBox%1").arg(i + 1));
    box->setAccessibleName(QString::fromLatin1(kEffectColorBoxes[i].caption));
    box->setFixedHeight(box->fontMetrics().height() + 8);
    ColorBoxes[i] = box;
  }

  auto *adjustments = effectGroup("Adjustments", Panel);
  // Besides bars 1 to 6, the adjustments group also takes Posterize (14) and Solarize (15).
  for (int n : {1, 2, 3, 4, 5, 6, 14, 15}) addBar(adjustments, n);

  auto *common = effectGroup("Common Effects", Panel);
  auto *buttonGrid = new QGridLayout;
  for (int i = 0; i < 12; ++i) {
    auto *b = new QPushButton(QString::fromLatin1(masterdata::kCommonEffects[i].caption));
    b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
    CommonEffects[i] = b;
    // i/3 and i%3 give rows 0 to 3 and columns 0 to 2.
    buttonGrid->addWidget(b, i / 3, i % 3);
  }
  gridOf(common)->addLayout(buttonGrid, 0, 0, 1, 3);
  gridOf(common)->addWidget(new QLabel(QStringLiteral("Custom Convolution Filter")), 1, 0, 1, 3);
  StringGrid1 = named(new QTableWidget(3, 3), "StringGrid1");
  StringGrid1->setAccessibleName(QStringLiteral("Custom Convolution Filter"));
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->horizontalHeader()->setDefaultSectionSize(40);
  StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 6);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Exactly three 40-pixel columns and three rows, with the frame on both sides, so the grid never
  // needs scroll bars.
  StringGrid1->setFixedSize(3 * 40 + 2 * StringGrid1->frameWidth(),
                            3 * (StringGrid1->fontMetrics().height() + 6) + 2 * StringGrid1->frameWidth());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem);
  Edit1 = named(new QLineEdit, "Edit1");
  Edit1->setFixedWidth(50);
  // Named after Button1 to Button12 of the common effects.
  ApplyButton = named(new QPushButton(QStringLiteral("Apply")), "Button13");
  auto *filterRow = new QHBoxLayout;
  filterRow->addWidget(StringGrid1);
  filterRow->addSpacing(8);
  filterRow->addWidget(forms::caption(QStringLiteral("Divisor"), Edit1, common));
  // The row takes the group's spacing, which is too tight between a caption and its edit.
  filterRow->addSpacing(6);
  filterRow->addWidget(Edit1);
  filterRow->addWidget(ApplyButton);
  filterRow->addStretch(1);
  gridOf(common)->addLayout(filterRow, 2, 0, 1, 3);

  auto *blur = effectGroup("Blur", Panel);
  SimpleBlurButton = named(new QPushButton(QStringLiteral("Simple blur")), "Button14");
  gridOf(blur)->addWidget(SimpleBlurButton, 0, 0, 1, 2, Qt::AlignLeft);
  addBar(blur, 7);
  addBar(blur, 8);

  auto *emboss = effectGroup("Emboss", Panel);
  auto *embossKinds = new QButtonGroup(emboss);
  for (int i = 0; i < 3; ++i) {
    auto *r = new QRadioButton(QString::fromLatin1(masterdata::kEmbossKinds[i]));
    r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    // The button group keeps the three kinds exclusive.
    embossKinds->addButton(r, i);
    EmbossKinds[i] = r;
    gridOf(emboss)->addWidget(r, i, 0, 1, 3, Qt::AlignLeft);
  }
  ComboBox1 = named(new QComboBox, "ComboBox1");
  for (const char *d : masterdata::kDirections) ComboBox1->addItem(QString::fromLatin1(d));
  addCaptioned(emboss, QStringLiteral("Direction"), ComboBox1);
  CheckBox1 = named(new QCheckBox(QStringLiteral("IsColor")), "CheckBox1");
  CheckBox2 = named(new QCheckBox(QStringLiteral("IsRusty")), "CheckBox2");
  auto *checks = new QHBoxLayout;
  checks->addWidget(CheckBox1);
  checks->addWidget(CheckBox2);
  checks->addStretch(1);
  // Put on the first free row, after the three radios and the direction row.
  gridOf(emboss)->addLayout(checks, gridOf(emboss)->rowCount(), 0, 1, 3);
  for (int n : {9, 10, 11}) addBar(emboss, n);

  auto *noise = effectGroup("Add Noise", Panel);
  addBar(noise, 12);
  addBar(noise, 13);

  auto *transformations = effectGroup("Transformations", Panel);
  addBar(transformations, 16);
  addBar(transformations, 17);
  CheckBox3 = named(new QCheckBox(QStringLiteral("Horizontal")), "CheckBox3");
  CheckBox4 = named(new QCheckBox(QStringLiteral("Vertical")), "CheckBox4");
  auto *mirrors = new QHBoxLayout;
  mirrors->addWidget(new QLabel(QStringLiteral("Mirror (Flip)")));
  mirrors->addSpacing(6);
  mirrors->addWidget(CheckBox3);
  mirrors->addWidget(CheckBox4);
  mirrors->addStretch(1);
  gridOf(transformations)->addLayout(mirrors, gridOf(transformations)->rowCount(), 0, 1, 3);

  auto *pencil = effectGroup("Pencil Drawing", Panel);
  addBar(pencil, 18);
  addBar(pencil, 19);

  auto *brush = effectGroup("Mono Brush Drawing", Panel);
  addCaptioned(brush, QStringLiteral("Brush Color"), ColorBoxes[masterdata::kBrush]);
  addCaptioned(brush, QStringLiteral("Background Color"), ColorBoxes[masterdata::kBackground]);
  for (int n : {20, 21, 22}) addBar(brush, n);

  auto *gradient = effectGroup("Add Alpha Gradient", Panel);
  ComboBox2 = named(new QComboBox, "ComboBox2");
  ComboBox3 = named(new QComboBox, "ComboBox3");
  for (const char *s : masterdata::kShapes) {
    ComboBox2->addItem(QString::fromLatin1(s));
    ComboBox3->addItem(QString::fromLatin1(s));
  }
  addCaptioned(gradient, QStringLiteral("Type"), ComboBox2);
  addCaptioned(gradient, QStringLiteral("Source Color"), ColorBoxes[masterdata::kGradientSource]);
  addCaptioned(gradient, QStringLiteral("Destination Color"), ColorBoxes[masterdata::kGradientDestination]);
  addBar(gradient, 23);

  auto *interlaced = effectGroup("Interlaced", Panel);
  addCaptioned(interlaced, QStringLiteral("Spurce Color"), ColorBoxes[masterdata::kInterlace]);
  for (int n : {24, 25, 26}) addBar(interlaced, n);

  auto *frame = effectGroup("Add Frame", Panel);
  auto *frameKinds = new QButtonGroup(frame);
  auto *kindRow = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    auto *r = new QRadioButton(QString::fromLatin1(masterdata::kFrameKinds[i]));
    // RadioButton4 to RadioButton7, after the emboss kinds 1 to 3.
    r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 4));
    frameKinds->addButton(r, i);
    FrameKinds[i] = r;
    kindRow->addWidget(r);
  }
  kindRow->addStretch(1);
  gridOf(frame)->addLayout(kindRow, 0, 0, 1, 3);
  CheckBox5 = named(new QCheckBox(QStringLiteral("Feathering")), "CheckBox5");
  gridOf(frame)->addWidget(CheckBox5, 1, 0, 1, 3);
  ComboBox4 = named(new QComboBox, "ComboBox4");
  for (const char *t : masterdata::kFrameTypes) ComboBox4->addItem(QString::fromLatin1(t));
  // ComboBox3, filled with the shapes above, is the frame shape.
  addCaptioned(frame, QStringLiteral("FrameShape"), ComboBox3);
  addCaptioned(frame, QStringLiteral("FrameType"), ComboBox4);
  addCaptioned(frame, QStringLiteral("Spurce Color"), ColorBoxes[masterdata::kFrameSource]);
  addCaptioned(frame, QStringLiteral("Destination Color"), ColorBoxes[masterdata::kFrameDestination]);
  addBar(frame, 27);
  addBar(frame, 28);

  // The groups go top to bottom in this order, and the stretch keeps them at the top.
  for (QGroupBox *g : {adjustments, common, blur, emboss, noise, transformations, pencil, brush, gradient,
                       interlaced, frame})
    groups->addWidget(g);
  groups->addStretch(1);

  ScrollBox1 = named(new QScrollArea(this), "ScrollBox1");
  ScrollBox1->setWidgetResizable(true);
  // The panel follows the scroll box's width, so only vertical scrolling is needed.
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setWidget(Panel);

  auto *body = new QHBoxLayout;
  body->addWidget(pictureBox);
  body->addWidget(ScrollBox1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);

  // The handlers.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { forms::CloseFormClick(this); });
  for (const auto &s : kEffectScrollBars)
    connect(scrollBar(s.number), &QScrollBar::valueChanged, this, [this, g = s.group] { effectChange(g); });
  for (int i = 0; i < 12; ++i)
    connect(CommonEffects[i], &QPushButton::clicked, this, [this, i] { commonEffectClick(i); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { applyClick(); });
  connect(SimpleBlurButton, &QPushButton::clicked, this, [this] { simpleBlurClick(); });
  for (int i = 0; i < 3; ++i)
    connect(EmbossKinds[i], &QRadioButton::clicked, this, [this, i] { embossKindClick(i); });
  for (int i = 0; i < 4; ++i)
    connect(FrameKinds[i], &QRadioButton::clicked, this, [this, i] { frameKindClick(i); });
  for (int i = 0; i < 7; ++i)
    connect(ColorBoxes[i], &QPushButton::clicked, this, [this, i] { colorBoxClick(i); });
  // Both emboss checks rerun the emboss, the mirror checks the mirror, and "Feathering" the frame.
  const struct {
    QCheckBox *box;
    EffectGroup group;
  } kChecks[] = {{.box = CheckBox1, .group = EffectGroup::Emboss},
                 {.box = CheckBox2, .group = EffectGroup::Emboss},
                 {.box = CheckBox3, .group = EffectGroup::Mirror},
                 {.box = CheckBox4, .group = EffectGroup::Mirror},
                 {.box = CheckBox5, .group = EffectGroup::Frame}};
  for (const auto &c : kChecks)
    connect(c.box, &QCheckBox::toggled, this, [this, g = c.group] { effectChange(g); });
  const struct {
    QComboBox *combo;
    EffectGroup group;
  } kCombos[] = {{.combo = ComboBox1, .group = EffectGroup::Emboss},
                 {.combo = ComboBox2, .group = EffectGroup::AlphaGradient},
                 {.combo = ComboBox3, .group = EffectGroup::Frame},
                 {.combo = ComboBox4, .group = EffectGroup::Frame}};
  // Connected after the combos are filled, so filling them runs no effect.
  for (const auto &c : kCombos)
    connect(c.combo, &QComboBox::currentIndexChanged, this, [this, g = c.group] { effectChange(g); });

  Twain1 = scanner::createScanner(this);
  Twain1->setObjectName(QStringLiteral("Twain1"));
  // The end of a scan arrives here with its flag; a finished source list calls onSourcesListed.
  connect(Twain1, &scanner::ScannerControl::OnPostScan, this, [this](int flag) { Twain1PostScan(flag); });
  connect(Twain1, &scanner::ScannerControl::SourcesListed, this, [this] { onSourcesListed(); });

  // Run last, since it uses the picture and all the effect controls.
  FormCreate();
}

void TForm900::FormCreate() {
  ArtImg1->ai_ChangeRgb(0, 0, 0);
  // resetEffects sets every control to its default while resetting_ holds, so no effect runs here.
  resetEffects();
  ArtImg1->adjustSize();
}

int TForm900::position(int number) const {
  return scrollBar(number)->value();
}

// ---- showing, scanning, storing -------------------------------------------------------

void TForm900::FormShow() {
  // Effects stay off until a scan shows; showScanOutcome enables the panel.
  Panel->setEnabled(false);
  // Probing for scanners may take seconds: the list is made once in the background, and
  // again only on "Új"; the buttons wait for it.
  if (!listed_) {
    // Set before the call, so no later showing starts another listing.
    listed_ = true;
    Twain1->refreshSources();
  }
  // If the listing is still running, both buttons wait and onSourcesListed calls deviceStep when
  // it ends. Otherwise the list is used at once.
  if (Twain1->isListing()) {
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    waitingForList_ = true;
  } else {
    deviceStep();
  }
  // Each showing starts with default controls and no scan, working copy or picture.
  resetEffects();
  Imgscan->clearPicture();
  Imgscan->resize(17, 17);
  tmpimg->clearPicture();
  ArtImg1->setPicture(QImage());
  ArtImg1->adjustSize();
}

void TForm900::onSourcesListed() {
  // A list that arrives when no showing or "Új" waits for it, or when the window is hidden, is
  // ignored.
  if (!waitingForList_ || !isVisible()) return;
  waitingForList_ = false;
  deviceStep();
}

void TForm900::deviceStep() {
  // Only a result of 1 fills the source list. Any other result leaves both buttons off and shows
  // kNoScannerSystem.
  if (Twain1->StartDevice() == 1) {
    // The list may have changed since it was last shown: keep the chosen scanner if it is
    // still there, so each item's index is always that of the list the scanner holds.
    const QString chosen = ComboBox5->currentText();
    ComboBox5->clear();
    // Each item holds its source index as data, which BitBtn1Click passes to the scanner.
    for (int i = 0; i < Twain1->sourcesCount(); ++i) ComboBox5->addItem(Twain1->GetSourceProductName(i), i);
    // If a chosen "X" is still listed, findText selects it. If it is gone, or nothing was chosen,
    // the index is -1, no source is chosen and "Beolvas" refuses.
    ComboBox5->setCurrentIndex(chosen.isEmpty() ? -1 : ComboBox5->findText(chosen));
    Twain1->CloseDataSource();
    BitBtn1->setEnabled(true);
    // "Tárol" waits for a scan.
    BitBtn2->setEnabled(false);
  } else {
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    forms::showMessage(masterdata::kNoScannerSystem, masterdata::kErrorCaption);
  }
}

void TForm900::BitBtn1Click() {
  // With no source chosen, the message shows and no scan starts.
  if (ComboBox5->currentText().isEmpty()) {
    forms::showMessage(masterdata::kNoSourceChosen, masterdata::kErrorCaption);
    return;
  }
  Twain1->StartDevice();
  Twain1->setSourceIndex(ComboBox5->currentData().toInt());
  Twain1->setShowUI(1);  // our options dialog: SANE devices have no dialog of their own
  Twain1->OpenDataSource();
  Twain1->setTransferMode(0);
  Twain1->setDisableAfterAcquire(1);
  // The scan runs in the background; no second one starts meanwhile.
  scanPending_ = true;
  // "Beolvas" stays off during the scan; showScanOutcome turns it back on only if no picture
  // arrived.
  BitBtn1->setEnabled(false);
  Twain1->Acquire();
}

void TForm900::Twain1PostScan(int flag) {
  // A scan cancelled by closing the window or by "Új" changes nothing when it ends.
  if (!scanPending_) return;
  scanPending_ = false;
  // Flag 0 takes the scanned image. Any other flag shows the scanner's error text only when its
  // error code is nonzero. Either way the outcome is shown.
  if (flag == 0) {
    Imgscan->setPicture(Twain1->GetCurrentImageAsHBitmap());
  } else if (Twain1->errorCode() != 0) {
    forms::showMessage(Twain1->errorString(), masterdata::kErrorCaption);
  }
  showScanOutcome();
}

void TForm900::showScanOutcome() {
  // Buttons and panel follow whether Imgscan holds a picture. With one, "Tárol" and the effects
  // are on and "Beolvas" is off; without one, the reverse.
  const bool present = !Imgscan->picture().isNull();
  if (present) {
    tmpimg->setPicture(masterdata::MakeScanWorkingCopy(Imgscan->picture()));
    ArtImg1->setPicture(tmpimg->picture());
    forms::runGuarded(this, [this] { RestoreEffectBase(); });
    ArtImg1->adjustSize();
  }
  BitBtn1->setEnabled(!present);
  BitBtn2->setEnabled(present);
  Panel->setEnabled(present);
}

void TForm900::BitBtn2Click() {
  masterdata::PictureSlot *slot = target_.data();
  // target_ is set only while ScanIntoPictureSlot shows the window. Without a slot or a picture,
  // "Tárol" does nothing.
  if (!slot || ArtImg1->picture().isNull()) return;
  // A bound slot's record goes into edit state first; on an empty table no row is made.
  if (!slot->hasRecord()) return;
  // Stores ArtImg1's picture, so the shown effects are stored, not the raw scan.
  forms::runGuarded(this, [&] { slot->putPicture(ArtImg1->picture()); });
}

void TForm900::BitBtn5Click() {
  // Without a working copy there is nothing to go back to.
  if (tmpimg->picture().isNull()) return;
  forms::HourglassCursor hourglass;
  resetEffects();
  // Back to the working copy, with the controls at their defaults.
  ArtImg1->setPicture(tmpimg->picture());
  ArtImg1->adjustSize();
}

void TForm900::BitBtn3Click() {
  Panel->setEnabled(false);
  if (scanPending_) {  // the picture is being thrown away: so is the scan still running
    scanPending_ = false;
    Twain1->cancelAcquire();
  }
  // The sources are listed again and the buttons wait for the list, as on the first showing.
  Twain1->refreshSources();
  BitBtn1->setEnabled(false);
  BitBtn2->setEnabled(false);
  waitingForList_ = true;
  // If the listing is already over, its step is called directly.
  if (!Twain1->isListing()) onSourcesListed();
  resetEffects();
  tmpimg->clearPicture();
  ArtImg1->setPicture(QImage());
  ArtImg1->adjustSize();
  // Everything of the old scan goes, so nothing can be stored or edited until a new scan ends.
  Imgscan->clearPicture();
}

void TForm900::FormClose() {
  // A scan still running is cancelled, and its late end is ignored through scanPending_.
  if (scanPending_) {
    scanPending_ = false;
    Twain1->cancelAcquire();
  }
  // A list coming in after closing is then ignored by onSourcesListed.
  waitingForList_ = false;
}

void TForm900::ScanIntoPictureSlot(masterdata::PictureSlot &slot, int number) {
  // Only slot numbers 1 and 2 change v_imagen; any other number leaves its earlier value.
  if (number == 1 || number == 2) v_imagen = static_cast<unsigned char>(number);
  target_ = &slot;
  // showModal returns when the window closes. target_ is valid meanwhile and cleared afterwards.
  showModal();
  target_ = nullptr;
}

// ---- the effects ------------------------------------------------------------------------

void TForm900::RestoreEffectBase() {
  ArtImg1->setPicture(tmpimg->picture());
  ArtImg1->ai_ChangeRgb(0, 0, 0);
}

template <class F>
void TForm900::runEffect(F &&effect) {
  // While resetEffects sets the controls no effect runs, not even the resize.
  if (resetting_) return;
  forms::runGuarded(this, [&] {
    forms::HourglassCursor hourglass;
    // The picture goes back to the working copy before each effect, so only the effect applied now
    // is on it.
    RestoreEffectBase();
    effect();
  });
  // The picture widget takes the size of the result, and the scroll area follows it.
  ArtImg1->adjustSize();
}

void TForm900::effectChange(EffectGroup group) {
  runEffect([&] {
    // The group's effect runs with all its current settings, then its value labels are updated.
    // Other groups' bars keep their positions, though their effects are no longer on the picture.
    applyGroup(group);
    showPositions(group);
  });
}

void TForm900::applyGroup(EffectGroup group) {
  using Byte = TArtImg::Byte;
  TArtImg &a = *ArtImg1;
  // p passes a bar's position as an int. b casts it to Byte and is used only for bars whose ranges
  // lie within 0 to 255 (7, 8, 9 and 17 to 28).
  const auto p = [this](int n) { return position(n); };
  const auto b = [this](int n) { return Byte(position(n)); };
  switch (group) {
    case EffectGroup::Rgb:
      a.ai_ChangeRgb(p(1), p(2), p(3));
      break;
    case EffectGroup::Contrast:
      a.ai_Contrast(p(4));
      break;
    case EffectGroup::Brightness:
      a.ai_Brightness(p(5));
      break;
    case EffectGroup::Saturation:
      a.ai_Saturation(p(6));
      break;
    case EffectGroup::Posterize:
      a.ai_Posterize(p(14));
      break;
    case EffectGroup::Solarize:
      a.ai_Solarize(p(15));
      break;
    case EffectGroup::GaussianBlur:
      a.ai_GaussianBlur(b(7));
      break;
    case EffectGroup::SplitBlur:
      a.ai_SplitBlur(b(8));
      break;
    case EffectGroup::Emboss: {
      const TaiDirection direction = masterdata::embossDirection(ComboBox1->currentIndex());
      // The checked radio picks the kind; with the first or none checked, the simple emboss runs.
      // Rugged uses Amount, Roughness and IsRusty; topographical uses IsColor, Amount and
      // Precision; simple uses Amount and IsColor. These are the controls kEmbossEnables turns on
      // for each kind.
      if (EmbossKinds[1]->isChecked())
        a.ai_RuggedRustyEmboss(direction, p(9), p(10), CheckBox2->isChecked());
      else if (EmbossKinds[2]->isChecked())
        a.ai_TopographicalEmboss(direction, CheckBox1->isChecked(), p(9), p(11));
      else
        a.ai_Emboss(b(9), direction, CheckBox1->isChecked());
      break;
    }
    case EffectGroup::MonoNoise:
      a.ai_AddMonoNoise(p(12));
      break;
    case EffectGroup::ColorNoise:
      a.ai_AddColorNoise(p(13));
      break;
    case EffectGroup::Mosaic:
      a.ai_Mosaic(p(16));
      break;
    case EffectGroup::Spray:
      a.ai_Spray(b(17));
      break;
    case EffectGroup::Mirror:
      // With both boxes checked, the picture is mirrored horizontally, then vertically.
      if (CheckBox3->isChecked()) a.ai_HorizontalMirror();
      if (CheckBox4->isChecked()) a.ai_VerticalMirror();
      break;
    case EffectGroup::Pencil:
      a.ai_PencilDrawing(b(18), b(19));
      break;
    case EffectGroup::MonoBrush:
      a.ai_MonoBrushDrawing(colors_[masterdata::kBrush], colors_[masterdata::kBackground], b(20), b(21),
                            b(22));
      break;
    case EffectGroup::AlphaGradient:
      a.ai_AddAlphaGradient(colors_[masterdata::kGradientSource], colors_[masterdata::kGradientDestination],
                            b(23), masterdata::gradShapeOfIndex(ComboBox2->currentIndex()));
      break;
    case EffectGroup::Interlaced:
      a.ai_Interlaced(colors_[masterdata::kInterlace], b(24), b(25), b(26));
      break;
    case EffectGroup::Frame: {
      // The last checked kind wins; with none checked, the simple frame is drawn.
      int kind = 0;
      for (int i = 0; i < 4; ++i)
        if (FrameKinds[i]->isChecked()) kind = i;
      // The enabled controls follow the kind even when the change came from another frame control.
      enableFrameControls(kind);
      const TaiGradShape shape = masterdata::gradShapeOfIndex(ComboBox3->currentIndex());
      const bool feathering = CheckBox5->isChecked();
      const TColor source = colors_[masterdata::kFrameSource];
      switch (kind) {
        case 0:
          a.ai_AddSimpleFrame(p(27), b(28), source, shape);
          break;
        case 1:
          a.ai_AddGradientFrame(p(27), b(28), source, colors_[masterdata::kFrameDestination], shape,
                                feathering);
          break;
        case 2:
          a.ai_AddArtisticFrame(p(27), b(28), shape, masterdata::frameTypeOfIndex(ComboBox4->currentIndex()),
                                feathering);
          break;
        default:
          // The bitmap frame uses the ring texture in Image2.
          a.ai_AddBitmapFrame(Image2->picture(), p(27), b(28), shape, feathering);
          break;
      }
      break;
    }
  }
}

void TForm900::showPositions(EffectGroup group) {
  for (const auto &s : masterdata::kEffectScrollBars)
    if (s.group == group) ValueLabels[s.number - 1]->setText(QStringLiteral("[%1]").arg(position(s.number)));
}

void TForm900::commonEffectClick(int index) {
  // index is 0 to 11, from the buttons' connections.
  runEffect([&] { masterdata::kCommonEffects[index].call(*ArtImg1); });
}

void TForm900::simpleBlurClick() {
  runEffect([&] { ArtImg1->ai_Blur(); });
}

void TForm900::applyClick() {
  // Checked first, so a refused entry leaves the picture as it shows.
  bool integers = masterdata::IsIntegerText(Edit1->text());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      integers = integers && masterdata::IsIntegerText(StringGrid1->item(r, c)->text());
  if (!integers) {
    forms::showPlain(masterdata::kIntegersOnly);
    return;
  }
  runEffect([&] {
    // A divisor of "0" is set to "1", and the entry shows the change.
    if (Edit1->text() == QLatin1String("0")) Edit1->setText(QStringLiteral("1"));
    int weights[9];
    for (int c = 0; c < 3; ++c)  // column by column
      for (int r = 0; r < 3; ++r) weights[c * 3 + r] = StringGrid1->item(r, c)->text().toInt();
    ArtImg1->ai_CustomFilter(weights, Edit1->text().toInt());
  });
}

void TForm900::embossKindClick(int kind) {
  enableEmbossControls(kind);
  effectChange(EffectGroup::Emboss);
}

void TForm900::enableEmbossControls(int kind) {
  // kind is 0 to 2. The columns are Roughness (bar 10), Precision (bar 11), IsColor and IsRusty;
  // Amount and Direction stay on for every kind.
  const bool *on = masterdata::kEmbossEnables[kind];
  scrollBar(10)->setEnabled(on[0]);
  scrollBar(11)->setEnabled(on[1]);
  CheckBox1->setEnabled(on[2]);
  CheckBox2->setEnabled(on[3]);
}

void TForm900::frameKindClick(int kind) {
  enableFrameControls(kind);
  effectChange(EffectGroup::Frame);
}

void TForm900::enableFrameControls(int kind) {
  // kind is 0 to 3. Shape, width and alpha stay on for every kind; the table turns on the frame
  // type, the two colours and "Feathering".
  const bool *on = masterdata::kFrameEnables[kind];
  ComboBox4->setEnabled(on[0]);
  ColorBoxes[masterdata::kFrameSource]->setEnabled(on[1]);
  ColorBoxes[masterdata::kFrameDestination]->setEnabled(on[2]);
  CheckBox5->setEnabled(on[3]);
}

void TForm900::colorBoxClick(int box) {
  // A cancelled dialog keeps the old colour; the group's effect reruns either way.
  if (const auto chosen = forms::chooseColor(this, artimg::toQColor(colors_.at(box))))
    setBoxColor(box, artimg::fromQColor(*chosen));
  effectChange(masterdata::kEffectColorBoxes[box].group);
}

void TForm900::setBoxColor(int box, TColor color) {
  colors_.at(box) = color;
  // The box shows its colour as the background, e.g. "background-color: #0080c0;" for the brush
  // default (0, 128, 192).
  ColorBoxes[box]->setStyleSheet(QStringLiteral("background-color: %1;").arg(artimg::toQColor(color).name()));
}

void TForm900::resetEffects() {
  // Setting the bars, check boxes and combos below may emit signals that reach effectChange;
  // resetting_ makes those calls do nothing.
  resetting_ = true;
  for (const auto &s : masterdata::kEffectScrollBars) {
    scrollBar(s.number)->setValue(s.def);
    // The labels are set here, since the suppressed effectChange would not set them.
    ValueLabels[s.number - 1]->setText(QStringLiteral("[%1]").arg(s.def));
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      StringGrid1->item(r, c)->setText(QString::number(masterdata::kGridDefault[r][c]));
  Edit1->setText(QStringLiteral("1"));
  ComboBox1->setCurrentIndex(masterdata::kDirectionDefault);
  ComboBox2->setCurrentIndex(masterdata::kShapeDefault);
  ComboBox3->setCurrentIndex(masterdata::kShapeDefault);
  ComboBox4->setCurrentIndex(masterdata::kFrameTypeDefault);
  EmbossKinds[0]->setChecked(true);
  // The first emboss kind is checked and its controls are enabled to match; the frame kind below
  // is set the same way.
  enableEmbossControls(0);
  CheckBox1->setChecked(false);
  // IsRusty starts checked, IsColor unchecked.
  CheckBox2->setChecked(true);
  CheckBox3->setChecked(false);
  CheckBox4->setChecked(false);
  FrameKinds[0]->setChecked(true);
  enableFrameControls(0);
  CheckBox5->setChecked(false);
  for (int i = 0; i < 7; ++i) setBoxColor(i, masterdata::kEffectColorBoxes[i].def);
  // Cleared only at the end, so no effect runs on a half-reset set of controls.
  resetting_ = false;
}
