// The enabling rules of the export page: what a change of one module check
// box does to the others, and the info line that describes the resulting
// choice. The rules are transitions (each change acts on what it names), so
// the state after several changes depends on their order, as users know it.
#pragma once

#include <string_view>

#include "module/wizard/wizard_state.hpp"

namespace travex::wizard {

enum class ExportBox { Contractors, Prices, Articles, Decrees, All };

// Applies the rule of the box that the user set to checked; the box's own
// value is set too.
void applyBoxChange(ExportChoice& choice, ExportBox box, bool checked);

// Applies the rules to the values as they stand (the window opening): the
// article, contractor and decree rules in that order, then the prices rule
// when prices are off. Values stay as they are, except those the rules
// clear.
void applyOpeningRules(ExportChoice& choice);

// The info line for the choice.
std::string_view exportInfoLine(const ExportChoice& choice);

}  // namespace travex::wizard
