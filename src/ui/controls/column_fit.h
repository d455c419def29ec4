#pragma once
// Columns that share a list's view out between them, so that the list never
// scrolls sideways: each column keeps the room its caption needs, and the
// rest of the view goes to the columns in proportion to the widths they
// were given. The columns are fitted again whenever the list is resized; the
// room of a vertical scroll bar is always left, so rows coming and going
// never make the columns jump.

namespace velkor {

class ListView;

// Call after the list's columns are added. With a stretch column (from 1)
// the other columns keep the widths they were given (or their captions'
// room) and that column takes the rest of the view.
void FitColumnsToView(ListView* list, int stretchColumn = 0);

} // namespace velkor
