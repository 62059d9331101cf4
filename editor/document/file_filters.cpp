/*
 * Splits a "label|patterns|...||" chooser string into label and pattern pairs.
 */
#include "editor/document/dialog_service.h"

namespace glowmere {

std::vector<FileFilter> ParseFilterString(const std::string& text) {
    std::vector<std::string> fields;
    size_t at = 0;
    // The "<=" keeps a final empty field, so "A|*.a||" splits into A, *.a, "", "" and gives one
    // filter. A label with no patterns after it is dropped.
    while (at <= text.size()) {
        const size_t bar = std::min(text.find('|', at), text.size());
        fields.push_back(text.substr(at, bar - at));
        at = bar + 1;
    }
    std::vector<FileFilter> filters;
    // An empty label ends the list ("||").
    for (size_t i = 0; i + 1 < fields.size() && !fields[i].empty(); i += 2)
        filters.push_back({fields[i], fields[i + 1]});
    return filters;
}

}  // namespace glowmere
