// What the main window hands to programs and documents outside kavrik: the slideshow, the
// help document, the law texts and the updater. The handlers are TForm1's; these are the
// names and texts they share with the tests.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

inline constexpr const char *kSlideshowProgram = "veltrin";
inline constexpr const char *kSlideshowFolder = "Fotopcsh";
inline constexpr const char *kHelpDocument = "Leírás.pdf";
inline constexpr const char *kUpdaterProgram = "Update";

// veltrin's two arguments: the picture folder (no trailing slash) and the launch token.
QStringList slideshowArguments(const QString &programDir);

}  // namespace app
