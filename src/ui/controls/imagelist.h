#pragma once
// An image list: pictures kept by key and by 1-based number, in the order
// they were added. List views, tree views and toolbars take their icons from one.

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <vector>

namespace velkor {

class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr) : QObject(parent) {}

    // Appends a picture; returns its number (from 1). A key already present
    // keeps its first picture for look-ups by key.
    int Add(const QString& key, const QPixmap& picture);

    int Count() const { return static_cast<int>(pictures_.size()); }
    // The picture of a key or number; a null pixmap when there is none.
    QPixmap Picture(const QString& key) const;
    QPixmap Picture(int number) const;
    QIcon Icon(const QString& key) const;
    QIcon Icon(int number) const;
    // The number of a key, 0 when there is none.
    int IndexOf(const QString& key) const { return byKey_.value(key, 0); }
    QString Key(int number) const;
    void Clear();

private:
    struct Entry {
        QString key;
        QPixmap picture;
    };
    std::vector<Entry> pictures_;
    QHash<QString, int> byKey_;
};

} // namespace velkor
