/*
 * Turns the text of a rules file into sorting rules, or into a message that says why it cannot.
 * readRules picks the file, looks at its size and reads it; parseRules walks the lines, and
 * parseLine splits and checks one of them against the DIR table. A reason travels back as text,
 * empty meaning success, and parseRules puts the file and line in front of it. The caller gets
 * rules or an error, never both, and a StepFailure from reading ends up as an error too.
 */
#include "input/rules_reader.h"

#include <optional>

#include "files/files.h"
#include "format/dos_lines.h"
#include "format/own_files.h"
#include "format/safe_name.h"
#include "format/words.h"
#include "platform/archive_look.h"
#include "platform/names.h"
#include "platform/shown_text.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Why a rule line is not one; "" when it is, with the rule filled in.
std::string parseLine(std::string_view line, const TargetDirTable& dirs, SortRule& rule) {
  // With " *.GIF 4 # x" the pattern is characters 1 to 5, the target is character 7, and `rest`
  // stops at 9, on the "#".
  std::size_t at = 0;
  while (at < line.size() && isBlank(line[at])) ++at;
  std::size_t end = at;
  while (end < line.size() && !isBlank(line[end])) ++end;
  const std::string pattern(line.substr(at, end - at));
  at = end;
  while (at < line.size() && isBlank(line[at])) ++at;
  end = at;
  while (end < line.size() && !isBlank(line[end])) ++end;
  const std::string target(line.substr(at, end - at));
  // Without a blank before it a "#" belongs to the target: "4#x" is taken whole and refused below
  // as no number.
  std::size_t rest = end;
  while (rest < line.size() && isBlank(line[rest])) ++rest;
  if (target.empty()) return "a pattern without a target (a DIR number or keep)";
  // A "#" after the target and blanks begins a comment.
  if (rest < line.size() && line[rest] != '#') return "more than a pattern and a target";

  // The prefix counts too: "desc:" leaves 250 characters for the word.
  if (pattern.size() > longestPattern) {
    return "a pattern of " + std::to_string(pattern.size()) + " characters (at most " +
           std::to_string(longestPattern) + ")";
  }
  rule.text = pattern;
  const std::string prefix = upperCase(pattern.substr(0, 4));
  const bool fromArchive = prefix == "DIZ:" || prefix == "HAS:";
  if (upperCase(pattern.substr(0, 5)) == "DESC:" || prefix == "DIZ:") {
    const bool desc = prefix != "DIZ:";
    const std::string name = desc ? "\"desc:\"" : "\"diz:\"";
    rule.kind = desc ? SortRule::Kind::descriptionWord : SortRule::Kind::archiveWord;
    rule.pattern = upperCase(pattern.substr(desc ? 5 : 4));
    if (rule.pattern.empty()) return name + " without a word";
    for (char c : rule.pattern) {
      if (!isWordCharacter(c)) return name + " takes one word of letters and digits";
    }
  } else {
    rule.kind = prefix == "HAS:" ? SortRule::Kind::memberName : SortRule::Kind::fileName;
    // Only a bare "has:" is refused: "has:*" is a name.
    if (rule.kind == SortRule::Kind::memberName && pattern.size() == 4) {
      return "\"has:\" without a name";
    }
    // A run of "*" matches what one does, and each would be a point to
    // come back to for every character of every name.
    for (char c : upperCase(pattern.substr(rule.kind == SortRule::Kind::memberName ? 4 : 0))) {
      // "a**b" becomes "A*B". The test for an empty pattern comes first because back() needs a
      // character.
      if (c != '*' || rule.pattern.empty() || rule.pattern.back() != '*') rule.pattern += c;
    }
  }
  if (fromArchive) {
    std::string why;
    if (!canReadArchives(why))
      return "\"" + pattern.substr(0, 4) + "\" reads the upload's archive, and " + why;
  }
  // 0 can stand for keep because a typed "0" is refused by the range check below.
  if (upperCase(target) == "KEEP") {
    rule.target = 0;
    return {};
  }
  std::optional<int16_t> number = wholeNumber(target);
  // The second test holds the target to plain digits: "+4" is refused whatever wholeNumber makes
  // of it.
  if (!number || target.find_first_not_of("0123456789") != std::string::npos) {
    return "the target \"" + shownBytes(target) + "\" is neither a DIR number nor keep";
  }
  // The number is used as an index as it stands, so the table needs count + 1 entries. Values
  // below 1 are ruled out before the cast, which would make a negative one huge.
  if (*number < 1 || *number > dirs.count ||
      static_cast<std::size_t>(*number) >= dirs.dirs.size()) {
    return "DIR " + shownBytes(target) + " is not in Dirdata, which holds DIR 1 to " +
           std::to_string(dirs.count < 0 ? 0 : dirs.count);
  }
  // checkDistribution fails on a listing sent to such a DIR; here the rule is refused even if no
  // listing would match it.
  if (!isSoundMovePath(dirs.dirs[static_cast<std::size_t>(*number)].path)) {
    return "DIR " + shownBytes(target) + " has a path that a move line cannot use";
  }
  rule.target = *number;
  return {};
}

}  // namespace

RulesRead parseRules(const std::string& text, const std::string& fileName,
                     const TargetDirTable& dirs) {
  RulesRead read;
  read.file = fileName;
  const std::string_view lines = ownFileText(text);
  if (int nul = lineWithNul(lines)) {
    read.error = fileName + ", line " + std::to_string(nul) + ": a NUL byte; this is no text file";
    return read;
  }
  int number = 0, bad = 0;
  // Every bad line is said, up to twenty, so that one look puts them right.
  constexpr int mostSaid = 20;
  forEachDosLine(lines, [&](std::string_view line) {
    // Counted before comments and blank lines are skipped, so that the number is the line's place
    // in the file.
    ++number;
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') return;
    // New for each line: parseLine adds to the pattern character by character, and a reused rule
    // would still hold the last one.
    SortRule rule;
    rule.line = number;
    std::string why = parseLine(line, dirs, rule);
    if (!why.empty()) {
      // `bad` counts on past the limit: 23 bad lines give 20 reasons and "3 more".
      if (++bad <= mostSaid) {
        read.error += (read.error.empty() ? "" : "\n") + fileName + ", line " +
                      std::to_string(number) + ": " + why;
      }
      return;
    }
    read.rules.push_back(std::move(rule));
  });
  if (bad > mostSaid) {
    read.error += "\n... and " + std::to_string(bad - mostSaid) + " more bad line(s)";
  }
  if (!read.error.empty()) read.rules.clear();
  return read;
}

RulesRead readRules(const FileSystem& fs, const std::string& named, const TargetDirTable& dirs) {
  const std::string name = named.empty() ? defaultRulesName : named;
  try {
    const FileStatus status = statusOf(fs, name);
    // Only the default file may be missing, which gives no rules and no error.
    if (named.empty() && status.kind == EntryKind::missing) return RulesRead{};
    // Looked at before it is read: a huge (or sparse) file is no rules file.
    if (status.size > largestRulesFile) {
      RulesRead read;
      read.error = "the rules file " + shownBytes(name) + " is " + std::to_string(status.size) +
                   " bytes; a rules file is at most " + std::to_string(largestRulesFile);
      return read;
    }
    return parseRules(readWholeFile(fs, name), name, dirs);
  } catch (const StepFailure& failure) {
    // `file` stays empty here, as when there was nothing to read: only `error` tells the two
    // apart.
    RulesRead read;
    read.error = "cannot read the rules file: " + failure.what;
    return read;
  }
}

}  // namespace mg
