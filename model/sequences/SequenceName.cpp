/*
 * Keeps a FASTA header as a name, splits it at its first blank, and tests it against queries.
 * SequenceName::Matches builds a new NameQuery on every call, so the pattern is compiled each
 * time. A search over many names can build one NameQuery and call its Matches for each name
 * instead.
 */
#include "model/sequences/SequenceName.h"

#include <boost/regex.hpp>

#include "model/basics/TextCleaning.h"

void SequenceName::Set(std::string_view header) {
    std::string_view trimmed = TrimBlanks(header);
    // The '>' is looked for after the trim, so blanks before it do not hide it.
    if (trimmed.starts_with('>')) trimmed.remove_prefix(1);
    name_.assign(trimmed);
}

std::string_view SequenceName::PartView(int part) const {
    const std::string_view name = name_;
    if (part != 1 && part != 2) return name;
    const size_t blank = name.find(' ');
    if (blank == std::string_view::npos) return name;
    // The substr takes the blank along, so TrimBlanksEnd removes it together with any blanks
    // before it.
    if (part == 1) return TrimBlanksEnd(name.substr(0, blank + 1));
    return TrimBlanksStart(name.substr(blank + 1));
}

bool SequenceName::Matches(std::string& query, int matchType) const {
    DropLeadingHeaderMark(query);
    return NameQuery(query, matchType).Matches(name_);
}

bool SequenceName::Matches(const std::string& query, int matchType) const {
    // The copy keeps the '>' in the caller's const query.
    std::string copy = query;
    return Matches(copy, matchType);
}

void DropLeadingHeaderMark(std::string& query) {
    if (query.starts_with('>')) query.erase(0, 1);
}

struct NameQuery::Pattern {
    boost::regex regex;
};

NameQuery::NameQuery(std::string_view query, int matchType) : query_(query), matchType_(matchType) {
    if (matchType != 1 && matchType != 2) return;
    // The query is pattern syntax as it stands: callers rely on '.' and '|' acting as in a pattern.
    const std::string text = matchType == 1 ? query_ + "[ \\.\\|]*.*" : ".*[ \\.\\|]*" + query_;
    try {
        pattern_ = std::make_unique<Pattern>(Pattern{boost::regex(text, boost::regex::perl | boost::regex::icase)});
    } catch (const std::exception&) {
        // With an invalid pattern, pattern_ stays empty and Matches returns false.
        pattern_.reset();
    }
}

NameQuery::~NameQuery() = default;
NameQuery::NameQuery(NameQuery&&) noexcept = default;
NameQuery& NameQuery::operator=(NameQuery&&) noexcept = default;

bool NameQuery::Matches(const std::string& name) const {
    switch (matchType_) {
    case 0:
        // Type 0 compares case for case, unlike types 1 and 2.
        return name == query_;
    case 1:
    case 2:
        if (!pattern_) return false;
        try {
            return boost::regex_match(name, pattern_->regex);
        } catch (const std::exception&) {
            return false;  // a pattern too complex for this name matches nothing
        }
    default:
        return false;
    }
}
