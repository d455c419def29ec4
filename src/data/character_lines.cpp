#include "data/character_lines.h"

#include "platform/text_lines.h"

namespace velkor {

std::optional<LineOwner> FindLineOwner(QByteArrayView line) {
    const qsizetype tab = line.indexOf('\t');
    if (tab < 0) return std::nullopt;
    const qsizetype start = tab + 1;
    qsizetype end = start;
    while (end < line.size() && line[end] != ',' && line[end] != '\t') ++end;
    return LineOwner{start, end - start, end < line.size() && line[end] == ','};
}

namespace {

QByteArray Key(QByteArrayView line, const LineOwner& owner) {
    // No copy: only used for a lookup while the line is alive.
    return QByteArray::fromRawData(line.data() + owner.start, owner.length);
}

template <typename Decide>
PlayersRewrite Rewrite(QByteArrayView file, QByteArrayView lineEnd, Decide&& decide) {
    PlayersRewrite result;
    result.bytes.reserve(file.size() + file.size() / 50 + 16);
    ForEachLine(file, [&](QByteArrayView line, bool) {
        if (!result.ok || line.isEmpty()) return;
        if (line.size() >= kMinCharacterLineLength) {
            if (const std::optional<LineOwner> owner = FindLineOwner(line)) {
                if (!decide(line, *owner, result)) return;
                if (!result.ok) {
                    result.failedLine = FromFileBytes(line);
                    return;
                }
                result.bytes.append(lineEnd.data(), lineEnd.size());
                return;
            }
        }
        result.bytes.append(line.data(), line.size());
        result.bytes.append(lineEnd.data(), lineEnd.size());
    });
    if (!result.ok) result.bytes.clear();
    return result;
}

} // namespace

PlayersRewrite RenumberCharacterLines(QByteArrayView file, const QHash<QByteArray, QByteArray>& newIdByOld,
                                      QByteArrayView lineEnd) {
    return Rewrite(file, lineEnd, [&](QByteArrayView line, const LineOwner& owner, PlayersRewrite& out) {
        const auto found = newIdByOld.constFind(Key(line, owner));
        if (found == newIdByOld.constEnd() || *found == Key(line, owner)) {
            out.bytes.append(line.data(), line.size());
            return true;
        }
        if (!owner.hasSlot) {
            out.ok = false;
            return true;
        }
        out.bytes.append(line.data(), owner.start);
        out.bytes.append(*found);
        out.bytes.append(line.data() + owner.start + owner.length, line.size() - owner.start - owner.length);
        out.changed = true;
        return true;
    });
}

PlayersRewrite RemoveCharacterLines(QByteArrayView file, const QSet<QByteArray>& owners, QByteArrayView lineEnd) {
    return Rewrite(file, lineEnd, [&](QByteArrayView line, const LineOwner& owner, PlayersRewrite& out) {
        if (owners.contains(Key(line, owner))) {
            out.changed = true;
            return false;
        }
        out.bytes.append(line.data(), line.size());
        return true;
    });
}

QSet<QByteArray> CollectCharacterOwners(QByteArrayView file) {
    QSet<QByteArray> owners;
    ForEachLine(file, [&](QByteArrayView line, bool) {
        if (line.size() < kMinCharacterLineLength) return;
        if (const std::optional<LineOwner> owner = FindLineOwner(line))
            owners.insert(QByteArray(line.data() + owner->start, owner->length));
    });
    return owners;
}

bool HasCharacterOf(QByteArrayView file, QByteArrayView accountId) {
    bool found = false;
    ForEachLine(file, [&](QByteArrayView line, bool) {
        if (found || line.size() < kMinCharacterLineLength) return;
        if (const std::optional<LineOwner> owner = FindLineOwner(line))
            found = line.sliced(owner->start, owner->length) == accountId;
    });
    return found;
}

qsizetype CountFileLines(QByteArrayView file) {
    qsizetype count = 0;
    ForEachLine(file, [&](QByteArrayView, bool) { ++count; });
    return count;
}

} // namespace velkor
