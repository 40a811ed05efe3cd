#include "module/documents/document_rules.hpp"

namespace travex::documents {

// Not written yet: the rows of documents, orders and their positions are skipped.
DocumentRule documentTableRule(std::string_view /*table*/) { return nullptr; }

}  // namespace travex::documents
