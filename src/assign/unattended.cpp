/*
 * Decides each listing without an operator and reports the outcome, one line a listing.
 * decideByRules takes the suggestion, overrides it where the listing cannot be moved, and passes
 * the result through judgeEntry and applyEntry as a typed DIR number would go. The decisions are
 * stored in the table itself, so decisionCounts and decisionSummary give the run's result only
 * after it.
 */
#include "assign/unattended.h"

#include <set>

#include "assign/dir_entry.h"
#include "assign/suggestion.h"
#include "core/upload_directory.h"
#include "format/safe_name.h"

namespace mg {
namespace {}  // namespace

std::vector<std::string> decideByRules(const ListingLookups& lookups, const TargetDirTable& dirs,
                                       ListingTable& table) {
  std::vector<std::string> lines;
  const EntryChoices choices = entryChoices(lookups.settings.uploadPath, dirs);
  for (int p = 1; p <= last(table); ++p) {
    Listing& listing = table.slots[static_cast<std::size_t>(p)];
    const bool earlier = isNamedAbove(table, p);
    Suggestion suggestion = suggestFor(listing, lookups, earlier);
    std::string line = trimmedFileName(firstLineOf(listing));
    std::string why = suggestion.notTaken;
    // A listing whose upload failed or was deleted stays for the operator.
    if (!listing.namesFile) {
      suggestion.kind = Suggestion::Kind::keep;
      why = "not a file entry";
    } else if (!hasSafeName(listing)) {
      // suggestFor checks the name only after a rule with a DIR has matched; here it is checked
      // for every file entry, and this reason replaces a duplicate's.
      suggestion.kind = Suggestion::Kind::keep;
      why = "its name cannot go into the move script";
    } else if (notUploaded(lookups.uploads, listing)) {
      suggestion.kind = Suggestion::Kind::keep;
      why = "not in the upload directory";
    }
    // Gives a duplicate its reason even when no rule matched or a keep rule did. A listing that is
    // to go to a DIR has passed this check in suggestFor.
    if (why.empty()) why = duplicateOf(lookups.listed, listing, earlier);
    EntryDecision decision =
        judgeEntry(suggestion.kind == Suggestion::Kind::dir ? std::to_string(suggestion.dir) : "",
                   choices, listing);
    if (decision.verdict == EntryDecision::Verdict::refused) {
      why = decision.hint;
      // An empty entry keeps the listing, so a refused DIR ends as a keep with the refusal's hint
      // as the reason.
      decision = judgeEntry("", choices, listing);
    }
    // Must come before the isKept test below, which reads the decision from the listing.
    applyEntry(decision, listing);
    // Which rule decided, so that a rules file can be put right: its line
    // in the file and the rule as written.
    const std::string rule =
        suggestion.rule == nullptr
            ? std::string()
            : "rule " + std::to_string(suggestion.rule->line) + ": " + suggestion.rule->text;
    if (!isKept(listing)) {
      const auto d = static_cast<std::size_t>(decision.dirNumber);
      line += " -> DIR " + std::to_string(decision.dirNumber) + " " + dirs.dirs[d].name;
      if (!rule.empty()) line += " (" + rule + ")";
    } else if (!why.empty()) {
      line += " kept (" + why + ")";
    } else {
      // With no reason set, the listing was kept because no rule matched or because the rule
      // itself says keep.
      line += rule.empty() ? " kept (no rule)" : " kept (" + rule + " keep)";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

DecisionCounts decisionCounts(const ListingTable& table) {
  DecisionCounts counts;
  // A set, so that a DIR counts once: five listings with two kept and the others sent to DIRs 3, 3
  // and 7 give 3 distributed to 2 DIRs.
  std::set<int> targets;
  for (int p = 1; p <= last(table); ++p) {
    const Listing& listing = table.slots[static_cast<std::size_t>(p)];
    if (isKept(listing)) {
      ++counts.kept;
    } else {
      targets.insert(listing.dirNumber);
    }
  }
  counts.distributed = last(table) - counts.kept;
  counts.dirs = static_cast<int>(targets.size());
  return counts;
}

std::string decisionSummary(const ListingTable& table) {
  const DecisionCounts counts = decisionCounts(table);
  return std::to_string(last(table)) + " listing(s): " + std::to_string(counts.distributed) +
         " to " + std::to_string(counts.dirs) + " DIR(s), " + std::to_string(counts.kept) + " kept";
}

}  // namespace mg
