#pragma once
#include <memory>
#include <string>
#include <string_view>

// The header of one FASTA record without its leading '>', and the parts of it the program writes
// and compares. A plain value type.
class SequenceName {
public:
    SequenceName() = default;
    explicit SequenceName(std::string_view header) { Set(header); }

    // Trims half-width and full-width blanks at both ends, then drops one leading '>'. A blank right
    // after the '>' stays at the front of the name.
    void Set(std::string_view header);

    // The whole name.
    const std::string& Text() const { return name_; }

    // 0: the whole name. 1: the text before the first half-width blank (blanks trimmed at its end).
    // 2: the text after that blank (blanks trimmed at its start). A name without a half-width blank,
    // and any other part number, give the whole name.
    std::string Part(int part = 0) const { return std::string(PartView(part)); }
    size_t PartLength(int part = 0) const { return PartView(part).size(); }
    // The same part without a copy; valid while the name is unchanged.
    std::string_view PartView(int part = 0) const;

    // Drops one leading '>' from the query, also in the caller's variable, then tests the name:
    // type 0: equal byte for byte; type 1: the name begins with the query, as a case-insensitive
    // Perl pattern followed by "[ \.\|]*.*"; type 2: the name ends with it, after ".*[ \.\|]*".
    // The query is used as a pattern as it stands ('.' matches any letter); a query that is no valid
    // pattern, and any other type, match nothing.
    bool Matches(std::string& query, int matchType = 0) const;
    bool Matches(const std::string& query, int matchType = 0) const;

    bool operator==(const SequenceName&) const = default;

private:
    std::string name_;
};

// Name-part selector: 0 whole name, 1 text before the first blank, 2 text after it.
// Match types for name queries: 0 exact, 1 query then separators and anything, 2 anything then query.

// A name query compiled once and tested against many names: what SequenceName::Matches does, for
// searches over a whole set. The query has its one leading '>' already dropped by the caller.
class NameQuery {
public:
    NameQuery(std::string_view query, int matchType);
    ~NameQuery();
    NameQuery(NameQuery&&) noexcept;
    NameQuery& operator=(NameQuery&&) noexcept;

    bool Matches(const std::string& name) const;

private:
    struct Pattern;
    std::string query_;
    int matchType_;
    std::unique_ptr<Pattern> pattern_;  // types 1 and 2; empty when the query is no valid pattern
};

// Drops one leading '>' from a query, in place.
void DropLeadingHeaderMark(std::string& query);
