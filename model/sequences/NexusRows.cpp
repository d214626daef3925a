/*
 * Reads the name at the start of NEXUS matrix rows. ReadNexusRow takes a quoted name that closes
 * at the line's last quote, or otherwise a name that ends at the first blank or tab.
 * RemoveNexusQuotes applies the same quoted-name rule to each line of a whole text and drops every
 * other quote.
 */
#include "model/sequences/NexusRows.h"

#include <algorithm>

#include "model/basics/TextCleaning.h"

namespace {

// The name between a row's quotes: a doubled quote stands for one apostrophe.
std::string Unquoted(std::string_view quoted) {
    std::string name;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        name += quoted[i];
        // Skipping the second quote of a pair turns "Mus''s" into Mus's, while a single inner
        // apostrophe ("Mus's") is copied as it is.
        if (quoted[i] == '\'' && i + 1 < quoted.size() && quoted[i + 1] == '\'') ++i;
    }
    return name;
}

// Where a quoted name that starts text closes: its last quote (npos when there is none after the first).
std::size_t ClosingQuote(std::string_view text) {
    const std::size_t close = text.rfind('\'');
    // rfind gives 0 when the opening quote is the only one, which counts as an unclosed name.
    return close == 0 ? std::string_view::npos : close;
}

}  // namespace

NexusRow ReadNexusRow(std::string_view line) {
    const std::string_view text = TrimBlanks(line);
    if (text.starts_with('\'')) {
        const std::size_t close = ClosingQuote(text);
        if (close == std::string_view::npos) return {std::string(text.substr(1)), {}};
        // For "'a b' ACGT", close is 4, so the name is "a b" and the columns are " ACGT", a view
        // into the caller's line.
        return {Unquoted(text.substr(1, close - 1)), text.substr(close + 1)};
    }
    const std::size_t blank = text.find_first_of(" \t");
    if (blank == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, blank)), text.substr(blank)};
}

void RemoveNexusQuotes(std::string& text) {
    if (text.find('\'') == std::string::npos) return;
    std::string unquoted;
    unquoted.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        // Each line keeps its '\n', so line ends are copied unchanged.
        const std::size_t end = newline == std::string::npos ? text.size() : newline + 1;
        std::string_view line = std::string_view(text).substr(at, end - at);
        at = end;
        const std::string_view body = TrimBlanksStart(line);
        if (body.starts_with('\'')) {
            const std::size_t close = ClosingQuote(body);
            if (close != std::string_view::npos) {
                unquoted.append(line.substr(0, line.size() - body.size()));  // the blanks before the name
                unquoted += Unquoted(body.substr(1, close - 1));
                line = body.substr(close + 1);
            }
        }
        std::copy_if(line.begin(), line.end(), std::back_inserter(unquoted), [](char c) { return c != '\''; });
    }
    text = std::move(unquoted);
}
