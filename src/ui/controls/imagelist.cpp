/*
 * Keeps pictures in a vector in adding order plus a hash from key to 1-based number. Number n
 * lives in vector slot n - 1, and every accessor checks the range, returning a null pixmap, a null
 * icon or an empty string outside 1 to Count(). A key lookup that misses gives 0, which the number
 * accessors then reject.
 */
#include "ui/controls/imagelist.h"

namespace velkor {

int ImageList::Add(const QString& key, const QPixmap& picture) {
    pictures_.push_back({key, picture});
    const int number = Count();
    // The number is Count() after the push, so the first picture gets 1; a picture with an empty
    // key can be reached by number only.
    if (!key.isEmpty() && !byKey_.contains(key)) byKey_.insert(key, number);
    return number;
}

QPixmap ImageList::Picture(const QString& key) const { return Picture(IndexOf(key)); }

QPixmap ImageList::Picture(int number) const {
    if (number < 1 || number > Count()) return QPixmap();
    return pictures_[static_cast<size_t>(number - 1)].picture;
}

QIcon ImageList::Icon(const QString& key) const { return Icon(IndexOf(key)); }

QIcon ImageList::Icon(int number) const {
    const QPixmap picture = Picture(number);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

QString ImageList::Key(int number) const {
    if (number < 1 || number > Count()) return QString();
    return pictures_[static_cast<size_t>(number - 1)].key;
}

void ImageList::Clear() {
    pictures_.clear();
    byKey_.clear();
}

} // namespace velkor
