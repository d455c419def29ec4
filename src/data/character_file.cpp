#include "data/character_file.h"

#include "frame/record.h"
#include "platform/text_lines.h"

#include <QSet>

namespace velkor {
namespace {

std::array<QStringList, kCharacterFieldCount> BuildKeys(bool v110) {
    std::array<QStringList, kCharacterFieldCount> keys;
    keys[0] = {QStringLiteral("CHARID")};
    keys[1] = {QStringLiteral("ACCOUNTID"), QStringLiteral("CHARSLOT")};
    keys[2] = {QStringLiteral("NAME")};
    keys[3] = {QStringLiteral("JOB"), QStringLiteral("LEVEL"), QStringLiteral("JOBLEVEL")};
    keys[4] = {QStringLiteral("EXP"), QStringLiteral("JOBEXP"), QStringLiteral("ZENY")};
    keys[5] = {QStringLiteral("HP"), QStringLiteral("MAXHP"), QStringLiteral("SP"), QStringLiteral("MAXSP")};
    keys[6] = {QStringLiteral("STR"), QStringLiteral("AGI"), QStringLiteral("VIT"),
               QStringLiteral("INT"), QStringLiteral("DEX"), QStringLiteral("LUK")};
    keys[7] = {QStringLiteral("STATPOINTS"), QStringLiteral("SKILLPOINTS")};
    keys[8] = v110 ? QStringList{QStringLiteral("OPTION"), QStringLiteral("KARMA"), QStringLiteral("MANNER")}
                   : QStringList{QStringLiteral("UNK1"), QStringLiteral("UNK2"), QStringLiteral("OPTION"),
                                 QStringLiteral("KARMA"), QStringLiteral("MANNER")};
    keys[9] = {QStringLiteral("PARTYID"), QStringLiteral("GUILDID")};
    keys[10] = {QStringLiteral("HAIRTYPE"), QStringLiteral("HAIRCOLOR"), QStringLiteral("CLOTHESCOLOR")};
    keys[11] = {QStringLiteral("WEAPON"), QStringLiteral("SHIELD"), QStringLiteral("HEADTOP"),
                QStringLiteral("HEADMIDDLE"), QStringLiteral("HEADBOTTOM")};
    keys[12] = {QStringLiteral("CURRENTMAP"), QStringLiteral("CURRENTMAPX"), QStringLiteral("CURRENTMAPY")};
    keys[13] = {QStringLiteral("SAVEMAP"), QStringLiteral("SAVEMAPX"), QStringLiteral("SAVEMAPY")};
    keys[15] = {QStringLiteral("EQUIPMENT")};
    keys[17] = {QStringLiteral("SKILLS")};
    return keys;
}

// Fields 1 and 3 to 13 are made of comma parts; 0 and 2 are single texts.
bool HasParts(int field) { return field == 1 || (field >= 3 && field <= 13); }

void AppendElement(QString& record, const QString& key, QStringView value) {
    if (!record.isEmpty()) record += RecordSeparator;
    record += key;
    record += RecordMark;
    record += value;
}

QString FieldValue(const QString& record, const QString& key) { return GetField(record, key, RecordSeparator, RecordMark); }

} // namespace

const std::array<QStringList, kCharacterFieldCount>& CharacterFieldKeys(bool v110) {
    static const auto v110Keys = BuildKeys(true);
    static const auto cvsKeys = BuildKeys(false);
    return v110 ? v110Keys : cvsKeys;
}

QStringList CharacterRecordKeys(bool v110) {
    QStringList all;
    for (const QStringList& keys : CharacterFieldKeys(v110)) all += keys;
    return all;
}

CharactersParse ParseCharacters(QByteArrayView bytes, bool v110) {
    const auto& keys = CharacterFieldKeys(v110);
    CharactersParse result;
    QStringList passedOver;
    ForEachLine(bytes, [&](QByteArrayView raw, bool) {
        if (result.failed) return;
        if (raw.isEmpty()) {
            passedOver.append(QString());
            return;
        }
        const QString line = FromFileBytes(raw);
        const QList<QStringView> fields = QStringView(line).split(u'\t');
        if (fields.size() < kMinCharacterFields) {
            result.failed = true;
            result.failedLine = line;
            return;
        }
        ParsedCharacter character;
        QString& record = character.record;
        record.reserve(line.size() + 400);
        for (int f = 0; f < kCharacterFieldCount; ++f) {
            if (keys[f].isEmpty()) continue;
            if (f == 17 && fields.size() <= 17) {
                AppendElement(record, keys[f][0], u"");
                continue;
            }
            if (!HasParts(f)) {
                AppendElement(record, keys[f][0], fields[f]);
                continue;
            }
            const QList<QStringView> parts = fields[f].split(u',');
            if (parts.size() < keys[f].size()) {
                result.failed = true;
                result.failedLine = line;
                return;
            }
            for (qsizetype p = 0; p < keys[f].size(); ++p) AppendElement(record, keys[f][p], parts[p]);
            for (qsizetype p = keys[f].size(); p < parts.size(); ++p)
                character.extras.moreParts[f] += u',' + parts[p].toString();
        }
        character.extras.field14 = fields[14].toString();
        character.extras.field16 = fields.size() > 16 ? fields[16].toString() : QString();
        if (fields.size() > 18) {
            // The piece after the last TAB of a written line is empty; anything else is kept.
            for (qsizetype i = 18; i < fields.size() - 1; ++i) character.extras.fieldsAfter += u'\t' + fields[i].toString();
            if (!fields.back().isEmpty()) {
                character.extras.fieldsAfter += u'\t' + fields.back().toString();
                character.extras.hasTrailingTab = false;
            }
        }
        character.accountId = FieldValue(record, QStringLiteral("ACCOUNTID"));
        character.slot = FieldValue(record, QStringLiteral("CHARSLOT"));
        character.name = fields[2].toString();
        character.extras.linesBefore = std::move(passedOver);
        passedOver.clear();
        result.characters.push_back(std::move(character));
    });
    result.trailingLines = std::move(passedOver);
    return result;
}

QString CharacterLine(const QString& record, const CharacterExtras* extras, bool v110) {
    const auto& keys = CharacterFieldKeys(v110);
    QString line;
    line.reserve(record.size() + 64);
    for (int f = 0; f < kCharacterFieldCount; ++f) {
        if (f) line += u'\t';
        if (f == 14 || f == 16) {
            if (extras) line += f == 14 ? extras->field14 : extras->field16;
            continue;
        }
        for (qsizetype p = 0; p < keys[f].size(); ++p) {
            if (p) line += u',';
            line += FieldValue(record, keys[f][p]);
        }
        if (f == 15 && !line.endsWith(u'\t') && !line.endsWith(u' ')) line += u' ';
        if (extras) line += extras->moreParts[f];
    }
    if (extras) line += extras->fieldsAfter;
    if (!extras || extras->hasTrailingTab) line += u'\t';
    return line;
}

void CharactersCarry::Clear() {
    order_.clear();
    byKey_.clear();
    trailing_.clear();
}

void CharactersCarry::Add(const QString& key, CharacterExtras extras) {
    order_.push_back(key);
    byKey_.insert(key, std::move(extras));
}

QByteArray CharactersCarry::Serialize(const std::vector<Row>& rows, bool v110) const {
    QSet<QString> surviving;
    for (const Row& row : rows) surviving.insert(row.key);
    QHash<QString, QStringList> before;
    QStringList pending;
    for (const QString& key : order_) {
        const QStringList& lines = byKey_.find(key)->linesBefore;
        if (surviving.contains(key)) {
            before.insert(key, pending + lines);
            pending.clear();
        } else {
            pending += lines;
        }
    }
    QString out;
    for (const Row& row : rows) {
        const auto extras = byKey_.constFind(row.key);
        const bool carried = extras != byKey_.constEnd();
        if (carried)
            for (const QString& line : before.value(row.key)) out += line + QStringLiteral("\r\n");
        out += CharacterLine(row.record, carried ? &*extras : nullptr, v110);
        out += QStringLiteral("\r\n");
    }
    for (const QString& line : pending + trailing_) out += line + QStringLiteral("\r\n");
    return ToFileBytes(out);
}

} // namespace velkor
