#pragma once
// The column layout of every table file: which record field each column fills, with its kind. The
// loader parses by it and the table packing tool checks readable files against it, so the two can
// never disagree. No engine headers: the decoder and the parser are tested without a screen.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ColumnKind : uint8_t {
    Int,        // atoi
    Real,       // read as a double, stored as float
    WholeReal,  // read as a double, truncated toward zero into an int
    Flag,       // 1 when the integer value is not 0
    Text,       // fixed array of `width` bytes, at most width - 1 characters and a NUL
};

struct ColumnSpec {
    ColumnKind kind;
    uint16_t width;   // bytes of a text field; 0 for the other kinds
    uint32_t offset;  // byte offset of the field in the record
};

struct TableSpec {
    const char* fileName;  // "tb_creature.tbl"
    size_t recordSize;
    bool keepKey;               // the first column layout is the key field
    bool cutCR;                 // the last field of a line is cut at its first carriage return (skill tables)
    bool lineBreaks;            // backslash-n pairs in texts become line breaks (the UI string table)
    const ColumnSpec* columns;  // the key column first when keepKey, else column 1 first
    size_t columnCount;

    // Number of file columns after the key.
    size_t valueColumns() const { return keepKey ? columnCount - 1 : columnCount; }
};

// Every table file the game knows: the base tables in load order, then the text tables in load
// order, then the UI string table.
const std::vector<const TableSpec*>& allTableSpecs();
// Null for an unknown file name.
const TableSpec* findTableSpec(std::string_view fileName);

// The value-reading rules shared by the loader and the tool.
int32_t tableAtoi(const char* text);
double tableAtof(const char* text);
// Rounded to the nearest float; an infinity of its sign only where rounding gives one.
float tableReal(double value);
// Truncation toward zero, held to the int range (NaN gives 0).
int32_t tableWholeReal(double value);
