#include "output/journal.h"

#include <charconv>
#include <limits>
#include <optional>

#include "output/journal_fields.h"
#include "output/journal_slots.h"
#include "output/old_journals.h"
#include "platform/hashes.h"

namespace mg {
namespace {

using journal_fields::appendRecord;
using journal_fields::Fields;
using journal_fields::number;
using journal_fields::Reader;

// Every file a journal names stands in the listing directory, by its plain
// name there. A record naming a path (a crafted or foreign journal) would
// let the recovery rewrite a file outside the tree: it is not ours.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// Ascending slot numbers, each written as its distance from the one before.
// Any slot a listing table can number is taken: a bound below it would make
// the journal of a run over that many listings damaged in its own reader.
bool decodeSlots(std::string_view text, std::vector<int>& slots) {
  constexpr auto largestSlot = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  std::uint64_t slot = 0;
  while (!text.empty()) {
    const std::size_t comma = std::min(text.find(','), text.size());
    auto step = number(text.substr(0, comma));
    if (!step || *step == 0 || *step > largestSlot) return false;
    slot += *step;
    if (slot > largestSlot) return false;
    slots.push_back(static_cast<int>(slot));
    text.remove_prefix(comma == text.size() ? comma : comma + 1);
  }
  return true;
}

// Version 2 named the upload listing file by its absolute path and gave
// each directory file a path of its own; an unfinished run it left is
// recovered all the same: an absolute name resolves to itself.
bool decodeBegin(std::string_view payload, Journal& journal) {
  Reader r(payload);
  JournalBegin& b = journal.begin;
  std::string version, unused;
  if (!r.text(version)) return false;
  if (version == "2") {
    journal.version = 2;
    return r.text(b.uploadsName) && isPlainName(b.uploadsName) && r.text(unused) &&
           r.text(unused) && r.text(unused) && r.size(b.asReadSize) && r.text(b.asReadDigest) &&
           r.size(b.runPartSize) && r.text(b.runPartDigest) && r.text(b.scriptDigest) &&
           r.count(b.kept) && r.count(b.distributed);
  }
  const auto format = number(version);
  if (!format || *format < 3 || *format > static_cast<std::uint64_t>(journalFormat)) return false;
  journal.version = static_cast<int>(*format);
  if (!(r.text(b.uploadsName) && isPlainName(b.uploadsName) && r.size(b.asReadSize) &&
        r.text(b.asReadDigest))) {
    return false;
  }
  if (journal.version < journalFormat &&
      !(r.size(b.runPartSize) && r.text(b.runPartDigest) && r.text(b.scriptDigest))) {
    return false;
  }
  if (!(r.count(b.kept) && r.count(b.distributed) && r.flag(b.oldScriptKept) &&
        r.text(b.oldScriptDigest) && (journal.version < slotsFormat || r.text(b.carriedScript)))) {
    return false;
  }
  // Absent in the journals of 1.4: when the run began.
  return r.atEnd() || r.text(b.startedAt);
}

bool decodeReady(std::string_view payload, Journal& journal) {
  if (journal.version < journalFormat) return true;
  Reader r(payload);
  JournalBegin& b = journal.begin;
  if (!(r.size(b.runPartSize) && r.text(b.runPartDigest) && r.text(b.scriptDigest))) return false;
  // Absent in the journals of 1.4: copyem.old as the run joined to it.
  return r.atEnd() || r.text(b.joinedOldDigest);
}

bool decodeDir(std::string_view payload, int version, JournalDir& d) {
  Reader r(payload);
  std::string unused, slots;
  if (version < slotsFormat) {
    if (!(r.text(d.name) && isPlainName(d.name) && (version != 2 || r.text(unused)) &&
          r.flag(d.existed) && r.size(d.sizeBefore) && r.flag(d.ctrlZDropped) && r.text(d.bytes) &&
          r.count(d.listings))) {
      return false;
    }
    d.size = d.bytes.size();
    return true;
  }
  return r.text(d.name) && isPlainName(d.name) && r.flag(d.existed) && r.size(d.sizeBefore) &&
         r.flag(d.ctrlZDropped) && r.count(d.listings) && r.flag(d.lineEndAdded) &&
         r.size(d.size) && (version >= journalFormat || r.text(d.digest)) && r.text(slots) &&
         decodeSlots(slots, d.slots);
}

bool decodeSize(std::string_view payload, std::uint64_t& size) {
  return Reader(payload).size(size);
}

// No record the program writes comes near this: a bigger size field was
// not written by it.
constexpr std::uint64_t largestRecord = std::uint64_t{1} << 40;

bool decodeFirst(std::string_view payload, Journal& journal) {
  if (!decodeBegin(payload, journal)) return false;
  journal.state = JournalState::begun;
  return true;
}

// Each record kind after the begin record: what it adds to the journal and
// where it moves the run's state. A record where the state has no use for
// it (never written so) leaves the state as it is.
bool decodeReadyRecord(std::string_view payload, Journal& journal) {
  if (journal.state == JournalState::begun) journal.state = JournalState::ready;
  return decodeReady(payload, journal);
}

bool decodeDirRecord(std::string_view payload, Journal& journal) {
  JournalDir dir;
  const bool understood = decodeDir(payload, journal.version, dir);
  journal.dirs.push_back(std::move(dir));
  return understood;
}

bool decodeCommitRecord(std::string_view payload, Journal& journal) {
  return decodeSize(payload, journal.carried);
}

bool decodeRollbackRecord(std::string_view, Journal& journal) {
  switch (journal.state) {
    case JournalState::begun:
    case JournalState::ready:
      journal.state = JournalState::rollingBack;
      break;
    case JournalState::undoReady:
      journal.state = JournalState::undoRollingBack;
      break;
    default:
      break;
  }
  return true;
}

bool decodeRestoredRecord(std::string_view payload, Journal& journal) {
  auto name = Reader(payload).text();
  if (!name.has_value() || !isPlainName(*name)) return false;
  journal.restored.push_back(*name);
  return true;
}

bool decodeCompleteRecord(std::string_view, Journal& journal) {
  if (journal.state < JournalState::complete) journal.state = JournalState::complete;
  return true;
}

bool decodeUndoRecord(std::string_view, Journal& journal) {
  if (journal.state >= JournalState::complete) journal.state = JournalState::undoing;
  return true;
}

bool decodeUndoReadyRecord(std::string_view payload, Journal& journal) {
  if (journal.state == JournalState::undoing) journal.state = JournalState::undoReady;
  // Version 2 carried the host's bytes in the file itself.
  return journal.version == 2 || decodeSize(payload, journal.undoCarried);
}

bool decodeUndoStopRecord(std::string_view, Journal& journal) {
  if (journal.state >= JournalState::complete) journal.state = JournalState::complete;
  return true;
}

bool decodeMovesRecord(std::string_view payload, Journal& journal) {
  Reader r(payload);
  std::uint64_t count = 0;
  bool understood = r.size(count) && count < largestRecord;
  for (std::uint64_t i = 0; understood && i < count; ++i) {
    journal.moveLines.emplace_back();
    understood = r.text(journal.moveLines.back());
  }
  understood = understood && r.text(journal.leftScript);
  // An earlier format ends here.
  if (understood && !r.atEnd()) {
    understood = r.text(journal.movesHome) && r.size(journal.movesHomeDevice) &&
                 r.size(journal.movesHomeInode);
  }
  journal.movesPlanned = understood;
  return understood;
}

bool decodeMovesDoneRecord(std::string_view payload, Journal& journal) {
  journal.movesDone = true;
  // An earlier format has no payload: every planned move was made.
  Reader r(payload);
  std::uint64_t count = 0;
  bool understood = true;
  if (!r.atEnd()) understood = r.size(count) && count < largestRecord;
  for (std::uint64_t i = 0; understood && i < count; ++i) {
    journal.movesLeft.emplace_back();
    understood = r.text(journal.movesLeft.back());
  }
  return understood;
}

using RecordDecoder = bool (*)(std::string_view payload, Journal& journal);

struct RecordKind {
  std::string_view kind;
  RecordDecoder decode;
};

constexpr RecordKind recordKinds[] = {
    {"ready", decodeReadyRecord},         {"dir", decodeDirRecord},
    {"commit", decodeCommitRecord},       {"rollback", decodeRollbackRecord},
    {"restored", decodeRestoredRecord},   {"complete", decodeCompleteRecord},
    {"undo", decodeUndoRecord},           {"undoready", decodeUndoReadyRecord},
    {"undostop", decodeUndoStopRecord},   {"moves", decodeMovesRecord},
    {"movesdone", decodeMovesDoneRecord},
};

// False for a kind this program does not write, or a payload it would not.
bool decodeRecord(std::string_view kind, std::string_view payload, Journal& journal) {
  for (const RecordKind& known : recordKinds) {
    if (known.kind == kind) return known.decode(payload, journal);
  }
  return false;
}

}  // namespace

std::string encodeBegin(const JournalBegin& b) {
  return Fields()
      .add(std::to_string(journalFormat))
      .add(b.uploadsName)
      .add(b.asReadSize)
      .add(b.asReadDigest)
      .add(b.kept)
      .add(b.distributed)
      .add(b.oldScriptKept)
      .add(b.oldScriptDigest)
      .add(b.carriedScript)
      .add(b.startedAt)
      .record("begin");
}

std::string encodeReady(const JournalBegin& b) {
  return Fields()
      .add(b.runPartSize)
      .add(b.runPartDigest)
      .add(b.scriptDigest)
      .add(b.joinedOldDigest)
      .record("ready");
}

void appendDirRecord(std::string& out, const JournalDir& d, const std::vector<int>& slots) {
  Fields fields;
  fields.add(d.name)
      .add(d.existed)
      .add(d.sizeBefore)
      .add(d.ctrlZDropped)
      .add(d.listings)
      .add(d.lineEndAdded)
      .add(d.size);
  // The slots' field, a few megabytes at a million listings, is written
  // where the record stands in `out`: made apart, it would be copied into
  // the payload and the payload into the record, each in room faulted in
  // for it.
  const std::size_t length = slotsLength(slots);
  const std::string lengthText = std::to_string(length) + ":";
  const std::size_t payloadSize = fields.payload().size() + lengthText.size() + length + 1;
  appendRecord(out, "dir", payloadSize, [&](std::string& to) {
    to += fields.payload();
    to += lengthText;
    const std::size_t slotsAt = to.size();
    // Room for the comma after the last step, and the three bytes the last
    // word may write past it.
    to.resize(slotsAt + length + 4);
    writeSlots(slots, to.data() + slotsAt, to.data() + to.size());
    to.resize(slotsAt + length);
    to += ';';
  });
}

std::string encodeDir(const JournalDir& d) {
  std::string record;
  appendDirRecord(record, d, d.slots);
  return record;
}

std::string encodeCommit(std::uint64_t carried) { return Fields().add(carried).record("commit"); }
std::string encodeRollback() { return Fields().record("rollback"); }
std::string encodeRestored(const std::string& name) {
  return Fields().add(name).record("restored");
}
std::string encodeComplete() { return Fields().record("complete"); }
std::string encodeUndo() { return Fields().record("undo"); }
std::string encodeUndoReady(std::uint64_t carried) {
  return Fields().add(carried).record("undoready");
}
std::string encodeUndoStop() { return Fields().record("undostop"); }

std::string encodeMoves(const std::vector<std::string>& lines, const std::string& script,
                        const MovesHome& home) {
  Fields fields;
  fields.add(static_cast<std::uint64_t>(lines.size()));
  for (const std::string& line : lines) fields.add(line);
  return fields.add(script).add(home.path).add(home.device).add(home.inode).record("moves");
}

std::string encodeMovesDone(const std::vector<std::string>& left) {
  Fields fields;
  fields.add(static_cast<std::uint64_t>(left.size()));
  for (const std::string& line : left) fields.add(line);
  return fields.record("movesdone");
}

Journal decodeJournal(const std::string& bytes) {
  Journal journal;
  std::string_view rest = bytes;
  int index = 0;
  std::size_t recordStart = 0;
  auto damaged = [&](const std::string& why) {
    journal.damage = "record " + std::to_string(index + 1) + " (at byte " +
                     std::to_string(recordStart) + ") " + why;
  };
  for (;; ++index) {
    recordStart = bytes.size() - rest.size();
    auto newline = rest.find('\n');
    if (newline == std::string_view::npos) break;  // a header cut short
    std::string_view header = rest.substr(0, newline);
    auto firstBlank = header.find(' ');
    auto secondBlank =
        firstBlank == std::string_view::npos ? firstBlank : header.find(' ', firstBlank + 1);
    if (secondBlank == std::string_view::npos) {
      damaged("has no valid header");
      break;
    }
    std::string_view kind = header.substr(0, firstBlank);
    auto size = number(header.substr(firstBlank + 1, secondBlank - firstBlank - 1));
    std::string_view check = header.substr(secondBlank + 1);
    if (!size || *size > largestRecord) {
      damaged("has a length field that no record of this program holds");
      break;
    }
    // Subtractions on sizes known to fit: the checks cannot wrap.
    const std::size_t available = rest.size() - newline - 1;
    if (*size >= available) break;  // its payload cut short
    const auto payloadSize = static_cast<std::size_t>(*size);
    std::string_view payload = rest.substr(newline + 1, payloadSize);
    // A journal of an earlier format carries its old check in the records
    // that version wrote, and this one's in those appended since (the
    // recovery's own); the first record may carry either until its format
    // is known.
    const bool newFormat = journal.state != JournalState::none && journal.version >= slotsFormat;
    const bool checked =
        quickHashOf(payload) == check || (!newFormat && oldRecordCheck(payload) == check);
    const bool whole = rest[newline + 1 + payloadSize] == '\n' && checked;
    const std::size_t extent = newline + 1 + payloadSize + 1;
    if (!whole) {
      // Only the last bytes of the file can be a write cut short; the first
      // record is never taken as one once it is all there.
      if (index == 0 || extent < rest.size()) damaged("fails its check");
      break;
    }
    rest.remove_prefix(extent);
    const bool understood = journal.state == JournalState::none
                                ? kind == "begin" && decodeFirst(payload, journal)
                                : decodeRecord(kind, payload, journal);
    if (!understood) {
      damaged("is not one this program writes");
      break;
    }
    journal.wholeSize = bytes.size() - rest.size();
  }
  return journal;
}

}  // namespace mg
