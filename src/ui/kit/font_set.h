#pragma once

namespace dvl::ui {

// Narrows the fonts this process sees to the files of the kit's families (UiTheme::font_chain)
// while keeping the system's font rules (hinting, antialiasing, subpixel order): Qt then loads a
// font database of a couple of dozen fonts instead of every one installed, and the match that
// each new font size costs compares those few. Call it once, before the application's first
// text. It leaves the system's fonts as they are, and answers false, where fonts are not
// configured by fontconfig or where none of the kit's letter families is installed.
bool narrow_fonts_to_kit();

}  // namespace dvl::ui
