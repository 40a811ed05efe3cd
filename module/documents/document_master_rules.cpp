#include "module/documents/document_rules.hpp"

namespace travex::documents {

// Not written yet: the rows of every master table are skipped.
DocumentRule masterTableRule(std::string_view /*table*/) { return nullptr; }

}  // namespace travex::documents
