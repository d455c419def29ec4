#include "data/account_file.h"

#include "frame/record.h"
#include "platform/text_lines.h"

#include <QSet>

namespace velkor {
namespace {

const QString kKeys[] = {QStringLiteral("ACCOUNTID"),  QStringLiteral("USERNAME"), QStringLiteral("PASSWORD"),
                         QStringLiteral("LOGINDATE"),  QStringLiteral("GENDER"),   QStringLiteral("LOGINTOTAL")};

void AppendElement(QString& record, const QString& key, const QString& value) {
    if (!record.isEmpty()) record += RecordSeparator;
    record += key;
    record += RecordMark;
    record += value;
}

} // namespace

QString MakeAccountRecord(const QString& id, const QString& oldId, const QString& userName, const QString& password,
                          const QString& loginDate, const QString& gender, const QString& loginTotal) {
    QString record;
    AppendElement(record, QStringLiteral("ACCOUNTID"), id);
    AppendElement(record, QStringLiteral("ACCOUNTIDOLD"), oldId);
    AppendElement(record, QStringLiteral("USERNAME"), userName);
    AppendElement(record, QStringLiteral("PASSWORD"), password);
    AppendElement(record, QStringLiteral("LOGINDATE"), loginDate);
    AppendElement(record, QStringLiteral("GENDER"), gender);
    AppendElement(record, QStringLiteral("LOGINTOTAL"), loginTotal);
    return record;
}

QString MakeAccountRecord(const QStringList& f) {
    return MakeAccountRecord(f.value(0), f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5));
}

QString AccountLine(const QString& record) {
    QString line;
    for (int i = 0; i < kAccountFieldCount; ++i) {
        if (i) line += u'\t';
        line += GetField(record, kKeys[i], RecordSeparator, RecordMark);
    }
    return line;
}

bool IsDisabledAccount(const QString& userName, const QString& password) {
    return userName.contains(u'|') && password.contains(u'|');
}

AccountsParse ParseAccounts(QByteArrayView bytes, qsizetype minLineLength) {
    AccountsParse result;
    QSet<QString> ids;
    QStringList passedOver;
    ForEachLine(bytes, [&](QByteArrayView raw, bool) {
        if (result.failed) return;
        if (raw.size() < minLineLength) {
            passedOver.append(FromFileBytes(raw));
            return;
        }
        const QString line = FromFileBytes(raw);
        QStringList fields = line.split(u'\t');
        ParsedAccount account;
        account.extras.linesBefore = std::move(passedOver);
        passedOver.clear();
        if (fields.size() < kAccountFieldCount) {
            account.fields = std::move(fields);
            result.accounts.push_back(std::move(account));
            result.failed = true;
            return;
        }
        for (qsizetype i = kAccountFieldCount; i < fields.size(); ++i) account.extras.fieldsAfter += u'\t' + fields[i];
        fields.resize(kAccountFieldCount);
        if (!result.repeatedId) {
            if (ids.contains(fields[0])) result.repeatedId = true;
            else ids.insert(fields[0]);
        }
        account.record = MakeAccountRecord(fields);
        account.fields = std::move(fields);
        result.accounts.push_back(std::move(account));
    });
    result.trailingLines = std::move(passedOver);
    return result;
}

void AccountsCarry::Clear() {
    order_.clear();
    byKey_.clear();
    trailing_.clear();
}

void AccountsCarry::Add(const QString& key, AccountExtras extras) {
    order_.push_back(key);
    byKey_.insert(key, std::move(extras));
}

QByteArray AccountsCarry::Serialize(const std::vector<Row>& rows, const QString& lineEnd) const {
    QSet<QString> surviving;
    for (const Row& row : rows)
        if (!row.key.isEmpty()) surviving.insert(row.key);

    // Lines that stood before a deleted row move on to the next surviving one.
    QHash<QString, QStringList> before;
    QStringList pending;
    for (const QString& key : order_) {
        const AccountExtras& extras = byKey_[key];
        if (surviving.contains(key)) {
            before.insert(key, pending + extras.linesBefore);
            pending.clear();
        } else {
            pending += extras.linesBefore;
        }
    }

    QString out;
    const auto put = [&](const QString& line) {
        out += line;
        out += lineEnd;
    };
    for (const Row& row : rows) {
        const auto extras = byKey_.constFind(row.key);
        if (!row.key.isEmpty() && extras != byKey_.constEnd()) {
            for (const QString& line : before.value(row.key)) put(line);
            put(AccountLine(row.record) + extras->fieldsAfter);
        } else {
            put(AccountLine(row.record));
        }
    }
    for (const QString& line : pending + trailing_) put(line);
    return ToFileBytes(out);
}

} // namespace velkor
