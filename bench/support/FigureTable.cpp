/*
 * Keeps one line per measure with a value and a limit for each column, prints them with their
 * verdicts, and carries a column between programs as tab-separated text. Aimed and Info both store
 * into the current column through Find. A NaN value means not measured and a negative one means
 * failed, and printing, checking and writing all depend on this. WriteColumn and ReadColumn share
 * one layout of six fields, so they have to change together.
 */
#include "bench/support/FigureTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bench {

FigureTable::FigureTable(std::vector<std::string> columns) : m_columns(std::move(columns)) {}

// Looks a line up by its name and adds it when it is new. The unit counts only at that moment; a
// later call with another unit does not change it.
FigureTable::Line& FigureTable::Find(const std::string& what, const char* unit)
{
    for (Line& line : m_lines)
        if (line.what == what)
            return line;
    Line line;
    line.what = what;
    line.unit = unit;
    line.values.assign(m_columns.size(), NAN);
    line.limits.assign(m_columns.size(), 0);
    m_lines.push_back(line);
    return m_lines.back();
}

void FigureTable::Aimed(const std::string& what, double value, const char* unit, const char* aim,
                        double limit, double largestLimit)
{
    Line& line = Find(what, unit);
    line.aim = aim;
    // With a limit of 10 and a largest limit of 40, the column is held to 40 when m_largest is set
    // and to 10 otherwise. A negative largest limit means there is no separate one.
    line.limits[m_column] = m_largest && largestLimit >= 0 ? largestLimit : limit;
    line.values[m_column] = value;
}

void FigureTable::Info(const std::string& what, double value, const char* unit)
{
    Find(what, unit).values[m_column] = value;
}

bool FigureTable::Met(const Line& line, size_t column)
{
    const double value = line.values[column];
    // A value equal to the limit still meets it. With a limit of 10, 10 passes and -1 misses,
    // while an unmeasured column passes.
    return std::isnan(value) || (value >= 0 && value <= line.limits[column]);
}

bool FigureTable::AllMet() const
{
    for (const Line& line : m_lines)
        if (!line.aim.empty())
            for (size_t column = 0; column < line.values.size(); ++column)
                if (!Met(line, column))
                    return false;
    return true;
}

void FigureTable::Print() const
{
    std::printf("  %-60s", "measure");
    for (const std::string& column : m_columns)
        std::printf(" %10s", column.c_str());
    std::printf(" %-3s %-18s %s\n", "", "aim", "");
    for (const Line& line : m_lines) {
        std::printf("  %-60s", line.what.c_str());
        std::string verdict;
        for (size_t column = 0; column < line.values.size(); ++column) {
            const double value = line.values[column];
            if (std::isnan(value))
                std::printf(" %10s", "-");
            else if (value < 0)
                std::printf(" %10s", "failed");
            else
                std::printf(" %10.3f", value);
            // One word is gathered per column, so the verdicts after the aim stand in column
            // order.
            if (!line.aim.empty())
                verdict += Met(line, column) ? (std::isnan(value) ? " -" : " ok") : " MISSED";
        }
        std::printf(" %-3s %-18s%s\n", line.unit.c_str(), line.aim.c_str(), verdict.c_str());
    }
}

void FigureTable::WriteColumn(size_t column) const
{
    for (const Line& line : m_lines)
        if (!std::isnan(line.values[column]))
            std::printf("figure\t%s\t%.6f\t%s\t%s\t%.6f\n", line.what.c_str(), line.values[column],
                        line.unit.c_str(), line.aim.c_str(), line.limits[column]);
    std::fflush(stdout);
}

// Returns how many figures were taken over. Lines of another shape are skipped, so a program's
// ordinary output may be mixed in.
int FigureTable::ReadColumn(const std::string& text)
{
    int read = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::vector<std::string> fields;
        // Running up to and including the end keeps an empty last field, so "a" and a tab give two
        // fields. A tab found beyond the end belongs to a later line and is cut back.
        for (size_t field = at; field <= end;) {
            size_t tab = text.find('\t', field);
            if (tab == std::string::npos || tab > end)
                tab = end;
            fields.push_back(text.substr(field, tab - field));
            field = tab + 1;
        }
        at = end + 1;
        if (fields.size() != 6 || fields[0] != "figure")
            continue;
        for (std::string& field : fields)
            if (!field.empty() && field.back() == '\r')
                field.pop_back();
        const double value = std::atof(fields[2].c_str());
        // An empty aim field marks a line written by Info. For the others, the limit sent is the
        // one already chosen on the writing side.
        if (fields[4].empty())
            Info(fields[1], value, fields[3].c_str());
        else
            Aimed(fields[1], value, fields[3].c_str(), fields[4].c_str(),
                  std::atof(fields[5].c_str()));
        ++read;
    }
    return read;
}

} // namespace bench
