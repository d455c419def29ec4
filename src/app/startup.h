#pragma once
// The start procedure, and the rule that ends the program.

namespace velkor {

// Loads the Tahoma face the windows are laid out for, when the system has it,
// and its bold face only when that draws bolder than the regular one.
void LoadProgramFonts();

// The second-copy question, the splash and the main window. Returns false
// when the program should end at once.
bool Main();

} // namespace velkor
