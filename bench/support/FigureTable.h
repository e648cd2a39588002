#pragma once

#include <string>
#include <vector>

// The figures of several runs of one benchmark side by side, one column a
// run (a device size), each row against its aim in every column, so that
// the growth of each figure with the store shows.
namespace bench {

class FigureTable {
public:
    explicit FigureTable(std::vector<std::string> columns);

    // The column the next figures belong to.
    void SetColumn(size_t column) { m_column = column; }
    // Whether the figures to come are the largest device's, where a few aims
    // allow more.
    void SetLargest(bool largest) { m_largest = largest; }

    // A figure with its aim: met when it was measured (not negative) and is
    // at most limit, or at most largestLimit on the largest device when one
    // is given.
    void Aimed(const std::string& what, double value, const char* unit, const char* aim,
               double limit, double largestLimit = -1);
    // A figure that has no aim of its own.
    void Info(const std::string& what, double value, const char* unit);

    // True when every aimed figure of every column met its aim.
    bool AllMet() const;
    void Print() const;

    // The figures of one column as lines of tab-separated fields, for a
    // parent process to read into a column of its own table.
    void WriteColumn(size_t column) const;
    // Reads what WriteColumn wrote into the current column; the number of
    // figures read.
    int ReadColumn(const std::string& text);

private:
    struct Line {
        std::string what;
        std::string unit;
        std::string aim;
        std::vector<double> values; // one a column; NaN where none was taken
        std::vector<double> limits; // one a column
    };
    Line& Find(const std::string& what, const char* unit);
    static bool Met(const Line& line, size_t column);

    std::vector<std::string> m_columns;
    std::vector<Line> m_lines;
    size_t m_column = 0;
    bool m_largest = false;
};

} // namespace bench
