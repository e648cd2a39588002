#pragma once

#include "platform/pimstore/store/Props.h"

#include "windbase.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::pimstore {

// A property's value as restrictions and sorts compare it: dates (OLE
// dates), numbers and booleans as numbers, texts as texts.
struct FieldValue {
    bool isText = false;
    double number = 0;
    std::wstring text;
};

// The property of an item kind that "[Name]" stands for; 0 when unknown.
CEPROPID PropertyByName(std::wstring_view name, int kind);

// A restriction text of the object model: terms "[Property] op value"
// joined with AND, op one of = <> < <= > >=. Values: numbers (a date as its
// OLE day number, also written "<39448.0"), TRUE and FALSE, and quoted
// texts, which for a date property are a date and time in the user's
// locale ("1/16/2008 12:00 AM").
class Restriction {
public:
    static std::optional<Restriction> Parse(std::wstring_view text, int kind);

    bool Matches(const std::function<std::optional<FieldValue>(CEPROPID)>& value) const;

    // The times a matching appointment must touch: it ends at or after
    // *from and starts at or before *to (open ends stay as they are).
    void TimeBounds(double* from, double* to) const;

private:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    struct Term {
        CEPROPID tag = 0;
        Op op = Op::Eq;
        FieldValue value;
    };
    std::vector<Term> m_terms;
};

// The value of a property in a record, for restrictions and sorts.
std::optional<FieldValue> FieldOf(std::string_view record, CEPROPID tag);
std::optional<FieldValue> FieldOfProp(const PropRef& prop);

} // namespace tarvel::pimstore
