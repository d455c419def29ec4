#pragma once
// players.txt as text: one character per line, TAB-separated fields, most of
// them made of comma parts. Two layouts differ in field 8 only. The reader
// keeps what the record does not hold (fields 14 and 16, parts beyond those
// listed, fields after 17, empty lines) so that a save gives back every byte
// the editor did not change.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

namespace velkor {

inline constexpr int kCharacterFieldCount = 18; // written fields, then one more TAB
inline constexpr int kMinCharacterFields = 16;  // a line needs fields 0 to 15

// The keys of each field, in record order, for one layout.
const std::array<QStringList, kCharacterFieldCount>& CharacterFieldKeys(bool v110);
// All keys of a CharacterRecord in order.
QStringList CharacterRecordKeys(bool v110);

struct CharacterExtras {
    QStringList linesBefore; // empty lines passed over right before this character
    QString field14;
    QString field16;
    // Parts beyond the listed ones, each with its ",", by field; only the
    // fields that have such parts, in field order.
    std::vector<std::pair<int, QString>> moreParts;
    QString fieldsAfter;        // the fields after 17, each with its TAB
    bool hasTrailingTab = true; // a written line always ends in TAB
};

struct ParsedCharacter {
    QString record;
    QString accountId;
    QString slot;
    QString name;
    CharacterExtras extras;
};

struct CharactersParse {
    std::vector<ParsedCharacter> characters;
    QStringList trailingLines;
    bool failed = false; // a line with too few fields or parts
    QString failedLine;
};

// Reads the file's characters in the given layout; stops at the first bad line.
CharactersParse ParseCharacters(QByteArrayView bytes, bool v110);

// The line of a record, without line end. extras may be null (nothing carried).
QString CharacterLine(const QString& record, const CharacterExtras* extras, bool v110);

// What a load carries to the save besides the records, by node key.
class CharactersCarry {
public:
    void Clear();
    void Add(const QString& key, CharacterExtras extras);
    void SetTrailingLines(QStringList lines) { trailing_ = std::move(lines); }

    struct Row {
        QString key;
        QString record;
    };
    // The file for the rows in order; lines end with CR LF.
    QByteArray Serialize(const std::vector<Row>& rows, bool v110) const;

private:
    std::vector<QString> order_;
    QHash<QString, CharacterExtras> byKey_;
    QStringList trailing_;
};

} // namespace velkor
