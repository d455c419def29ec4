#include "data/character_lines.h"

#include "platform/text_lines.h"

#include <QIODevice>

#include <cstring>
#include <vector>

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

// What becomes of one character line.
struct LineAction {
    enum Kind { kKeep, kDrop, kNewOwner, kFail } kind = kKeep;
    QByteArrayView newOwner; // for kNewOwner; outlives the rewrite
};

// The new file as pieces: runs of the old file's bytes and inserted texts.
// Neighbouring runs merge, so a file that keeps most of its bytes is a few
// pieces.
class RewritePlan {
public:
    struct Piece {
        qsizetype from; // in the old file; -1 for an inserted text
        qsizetype length;
        const char* text; // the inserted text
    };

    void Keep(qsizetype from, qsizetype length) {
        if (length <= 0) return;
        if (!pieces_.empty() && pieces_.back().from >= 0 && pieces_.back().from + pieces_.back().length == from)
            pieces_.back().length += length;
        else
            pieces_.push_back({from, length, nullptr});
        size_ += length;
    }
    void Insert(QByteArrayView text) {
        if (text.isEmpty()) return;
        pieces_.push_back({-1, text.size(), text.data()});
        size_ += text.size();
    }

    qsizetype Size() const { return size_; }

    QByteArray Copy(QByteArrayView file) const {
        QByteArray out(size_, Qt::Uninitialized);
        char* to = out.data();
        for (const Piece& piece : pieces_) {
            std::memcpy(to, piece.from >= 0 ? file.data() + piece.from : piece.text, static_cast<size_t>(piece.length));
            to += piece.length;
        }
        return out;
    }

    // Turns the old file into the new one in its own buffer. Runs that move
    // towards the start go first, in file order, then those that move towards
    // the end, from the last: neither overwrites bytes still to be moved.
    // Inserted texts come from elsewhere and go in last.
    void ApplyInPlace(QByteArray& file) const {
        if (size_ > file.size()) file.resize(size_);
        char* data = file.data();
        std::vector<qsizetype> at(pieces_.size());
        qsizetype offset = 0;
        for (size_t i = 0; i < pieces_.size(); ++i) {
            at[i] = offset;
            offset += pieces_[i].length;
        }
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const Piece& piece = pieces_[i];
            if (piece.from >= 0 && at[i] < piece.from)
                std::memmove(data + at[i], data + piece.from, static_cast<size_t>(piece.length));
        }
        for (size_t i = pieces_.size(); i-- > 0;) {
            const Piece& piece = pieces_[i];
            if (piece.from >= 0 && at[i] > piece.from)
                std::memmove(data + at[i], data + piece.from, static_cast<size_t>(piece.length));
        }
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const Piece& piece = pieces_[i];
            if (piece.from < 0) std::memcpy(data + at[i], piece.text, static_cast<size_t>(piece.length));
        }
        file.resize(size_);
    }

private:
    std::vector<Piece> pieces_;
    qsizetype size_ = 0;
};

// Plans the rewrite of every line. Empty lines go; a line that stays ends
// with lineEnd. decide(line, owner) says what becomes of a character line.
template <typename Decide>
RewritePlan PlanRewrite(QByteArrayView file, QByteArrayView lineEnd, PlayersRewrite& result, Decide&& decide);

// Plans into any plan that takes Keep(from, length) and Insert(text).
template <typename Plan, typename Decide>
void PlanInto(Plan& plan, QByteArrayView file, QByteArrayView lineEnd, PlayersRewrite& result, Decide&& decide) {
    ForEachLine(file, [&](QByteArrayView line, bool terminated) {
        if (!result.ok || line.isEmpty()) return;
        const qsizetype start = line.data() - file.data();
        LineAction action;
        std::optional<LineOwner> owner;
        if (line.size() >= kMinCharacterLineLength) owner = FindLineOwner(line);
        if (owner) action = decide(line, *owner);
        switch (action.kind) {
            case LineAction::kFail:
                result.ok = false;
                result.failedLine = FromFileBytes(line);
                return;
            case LineAction::kDrop:
                result.changed = true;
                return;
            case LineAction::kNewOwner:
                plan.Keep(start, owner->start);
                plan.Insert(action.newOwner);
                plan.Keep(start + owner->start + owner->length, line.size() - owner->start - owner->length);
                result.changed = true;
                break;
            case LineAction::kKeep:
                plan.Keep(start, line.size());
                break;
        }
        // The line's own line end stays where it is the one asked for.
        const qsizetype end = start + line.size();
        const qsizetype ownEnd = terminated ? (file[end] == '\r' ? 2 : 1) : 0;
        if (ownEnd == lineEnd.size() && file.sliced(end, ownEnd) == lineEnd)
            plan.Keep(end, ownEnd);
        else
            plan.Insert(lineEnd);
    });
}

template <typename Decide>
RewritePlan PlanRewrite(QByteArrayView file, QByteArrayView lineEnd, PlayersRewrite& result, Decide&& decide) {
    RewritePlan plan;
    PlanInto(plan, file, lineEnd, result, decide);
    return plan;
}

// A plan that writes as it goes: runs of kept bytes of one piece of the file
// go out in one write each.
class StreamPlan {
public:
    StreamPlan(QByteArrayView piece, const std::function<bool(QByteArrayView)>& write) : piece_(piece), write_(write) {}
    void Keep(qsizetype from, qsizetype length) {
        if (length <= 0) return;
        if (runLength_ > 0 && runFrom_ + runLength_ == from) {
            runLength_ += length;
            return;
        }
        FlushRun();
        runFrom_ = from;
        runLength_ = length;
    }
    void Insert(QByteArrayView text) {
        FlushRun();
        Put(text);
    }
    bool Finish() {
        FlushRun();
        return ok_;
    }

private:
    void FlushRun() {
        if (runLength_ > 0) Put(piece_.sliced(runFrom_, runLength_));
        runLength_ = 0;
    }
    void Put(QByteArrayView bytes) {
        if (ok_ && !bytes.isEmpty()) ok_ = write_(bytes);
    }
    QByteArrayView piece_;
    const std::function<bool(QByteArrayView)>& write_;
    qsizetype runFrom_ = 0;
    qsizetype runLength_ = 0;
    bool ok_ = true;
};

auto Renumbering(const QHash<QByteArray, QByteArray>& newIdByOld) {
    // A few moving IDs (the usual save) are compared directly: no line's
    // owner is hashed then.
    constexpr qsizetype kCompareDirectly = 8;
    std::vector<std::pair<QByteArray, QByteArray>> few;
    if (newIdByOld.size() <= kCompareDirectly)
        for (auto it = newIdByOld.constBegin(); it != newIdByOld.constEnd(); ++it)
            if (it.key() != it.value()) few.emplace_back(it.key(), it.value());
    const bool direct = newIdByOld.size() <= kCompareDirectly;
    return [&newIdByOld, few = std::move(few), direct](QByteArrayView line, const LineOwner& owner) {
        const QByteArrayView id = line.sliced(owner.start, owner.length);
        const QByteArray* newId = nullptr;
        if (direct) {
            for (const auto& [from, to] : few)
                if (from.size() == id.size() && from == id) newId = &to;
        } else {
            const auto found = newIdByOld.constFind(Key(line, owner));
            if (found != newIdByOld.constEnd() && *found != id) newId = &*found;
        }
        if (!newId) return LineAction{};
        if (!owner.hasSlot) return LineAction{LineAction::kFail, {}};
        return LineAction{LineAction::kNewOwner, QByteArrayView(*newId)};
    };
}

auto Removal(const QSet<QByteArray>& owners) {
    return [&owners](QByteArrayView line, const LineOwner& owner) {
        return owners.contains(Key(line, owner)) ? LineAction{LineAction::kDrop, {}} : LineAction{};
    };
}

template <typename Decide>
PlayersRewrite RewriteCopy(QByteArrayView file, QByteArrayView lineEnd, Decide&& decide) {
    PlayersRewrite result;
    const RewritePlan plan = PlanRewrite(file, lineEnd, result, decide);
    if (result.ok) result.bytes = plan.Copy(file);
    return result;
}

template <typename Decide>
PlayersRewrite RewriteInPlace(QByteArray&& file, QByteArrayView lineEnd, Decide&& decide) {
    PlayersRewrite result;
    QByteArray bytes = std::move(file);
    const RewritePlan plan = PlanRewrite(bytes, lineEnd, result, decide);
    if (!result.ok) return result;
    plan.ApplyInPlace(bytes);
    result.bytes = std::move(bytes);
    return result;
}

} // namespace

PlayersRewrite RenumberCharacterLines(QByteArrayView file, const QHash<QByteArray, QByteArray>& newIdByOld,
                                      QByteArrayView lineEnd) {
    return RewriteCopy(file, lineEnd, Renumbering(newIdByOld));
}

PlayersRewrite RenumberCharacterLinesInPlace(QByteArray&& file, const QHash<QByteArray, QByteArray>& newIdByOld,
                                             QByteArrayView lineEnd) {
    return RewriteInPlace(std::move(file), lineEnd, Renumbering(newIdByOld));
}

PlayersRewrite RemoveCharacterLines(QByteArrayView file, const QSet<QByteArray>& owners, QByteArrayView lineEnd) {
    return RewriteCopy(file, lineEnd, Removal(owners));
}

PlayersRewrite RemoveCharacterLinesInPlace(QByteArray&& file, const QSet<QByteArray>& owners, QByteArrayView lineEnd) {
    return RewriteInPlace(std::move(file), lineEnd, Removal(owners));
}

namespace {

// A rewrite streamed: the file is read through a bounded buffer and the new
// file's bytes go to write as they come.
template <typename Decide>
PlayersRewrite RewriteStreamed(QIODevice& in, QByteArrayView lineEnd, const std::function<bool(QByteArrayView)>& write,
                               Decide&& decide) {
    PlayersRewrite result;
    constexpr qsizetype kChunk = qsizetype(1) << 20;
    QByteArray buffer;
    qsizetype carried = 0; // the start of a line whose end is still to be read
    for (bool atEnd = false; !atEnd && result.ok;) {
        buffer.resize(carried + kChunk);
        const qint64 got = in.read(buffer.data() + carried, kChunk);
        if (got < 0) {
            result.ok = false;
            result.ioFailed = true;
            return result;
        }
        atEnd = got == 0;
        buffer.resize(carried + got);
        const QByteArrayView data(buffer);
        // Whole lines only; a line longer than the buffer makes it grow.
        const qsizetype end = atEnd ? data.size() : data.lastIndexOf('\n') + 1;
        if (end > 0) {
            StreamPlan plan(data.first(end), write);
            PlanInto(plan, data.first(end), lineEnd, result, decide);
            if (!plan.Finish()) {
                result.ok = false;
                result.ioFailed = true;
                return result;
            }
        }
        carried = data.size() - end;
        if (carried > 0 && end > 0) std::memmove(buffer.data(), buffer.data() + end, static_cast<size_t>(carried));
    }
    return result;
}

} // namespace

PlayersRewrite RenumberCharacterLinesStreamed(QIODevice& in, const QHash<QByteArray, QByteArray>& newIdByOld,
                                              QByteArrayView lineEnd,
                                              const std::function<bool(QByteArrayView)>& write) {
    return RewriteStreamed(in, lineEnd, write, Renumbering(newIdByOld));
}

PlayersRewrite RemoveCharacterLinesStreamed(QIODevice& in, const QSet<QByteArray>& owners, QByteArrayView lineEnd,
                                            const std::function<bool(QByteArrayView)>& write) {
    return RewriteStreamed(in, lineEnd, write, Removal(owners));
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
