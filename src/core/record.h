#pragma once
// Record text: every record the program holds in memory (an account, a
// character, a monster, an item, an inventory entry, a sign-up request) is one
// text of elements "KEY=value" joined by a separator. Records are read and
// changed only through GetField and SetField; the owner of a kind of record
// builds it with all its keys, in its own order.
//
// The separator in memory is U+E000, a character that Latin-1 decoding of a
// file never produces, so a value may hold any byte of a file (0xAC included).
// Writers that must store a record in a file as the program always has use
// RecordForFile, which puts the "¬" byte (0xAC) in its place.

#include <QString>
#include <QStringList>

namespace velkor {

// What every caller passes as separator and mark to GetField and SetField.
inline const QString RecordSeparator = QString(QChar(0xE000));
inline const QString RecordMark = QStringLiteral("=");
// The separator as record texts are stored in files ("¬", byte 0xAC).
inline const QString FileRecordSeparator = QString(QChar(0xAC));

// The pieces of the text between the occurrences of the separator, searched
// from the start without overlap, exact case. Always at least one piece: an
// empty text gives one empty piece, an empty separator the whole text.
QStringList SplitFields(const QString& text, const QString& separator);

// The value of the first element whose key (the text before its first mark)
// equals the key exactly; the value is everything after that mark, further
// marks included. "" when the record is empty, when there is no such element,
// and for every key when the first element holds no mark (not a record).
QString GetField(const QString& record, const QString& key, const QString& separator, const QString& mark);

// The record with the value of the first element with that key replaced;
// every other element is kept as it was, in its place. A key that is not
// present leaves the record unchanged: SetField never adds an element. An
// empty record gives "". The value is stored as given, except that it cannot
// hold the separator: any occurrence is dropped, so that a value can never
// split into further elements.
QString SetField(const QString& record, const QString& key, const QString& value, const QString& separator,
                 const QString& mark);

// The "KEY=" that starts each element of a record with these keys in this
// order, the separator before all but the first.
QStringList ElementPrefixes(const QStringList& keys);

// The values of the first elements of a record, in one walk, when those
// elements carry exactly the keys of prefixes (from ElementPrefixes) in their
// order; the first element with a key is then the one in its place, so each
// value is the one GetField gives. False for any other record: the caller
// then reads it key by key. values has room for one per prefix.
bool ValuesInKeyOrder(QStringView record, const QStringList& prefixes, QStringView* values);

// A record as a file stores it: RecordSeparator replaced by "¬".
QString RecordForFile(const QString& record);

// Whether a value holding the character would break or silently change its
// database line: CR, LF, TAB (readers strip it), the record separator, any
// character a single byte cannot hold, and the file's own field separator.
// "¬" (0xAC) is plain data.
bool BreaksDatabaseLine(QChar ch, QChar fieldSeparator);
// The text without those characters.
QString WithoutLineBreakers(const QString& text, QChar fieldSeparator);

} // namespace velkor
