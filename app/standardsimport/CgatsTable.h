#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace vemi {

// One data table of a CGATS file as Little CMS read it: texts as they stand
// in the file (in its own encoding), each row as wide as the data format.
struct CgatsTable
{
    std::map<std::string, std::string> keywords; // keyword in upper case → value
    std::vector<std::string> fields;             // the data format, in column order
    std::vector<std::vector<std::string>> rows;  // in file order
    std::vector<int> rowLines;                   // the line of each row, from 1
    bool utf8 = true;                            // false: the texts are Latin-1

    // The column of a field, or -1. Tools spell field names their own way
    // (SampleID, Sample_Id for SAMPLE_ID): case and underscores are ignored.
    int column(const std::string& field) const
    {
        const std::string wanted = plainName(field);
        for (size_t i = 0; i < fields.size(); ++i) {
            if (plainName(fields[i]) == wanted)
                return int(i);
        }
        return -1;
    }

    // "Sample_Id" → "SAMPLEID"
    static std::string plainName(const std::string& field)
    {
        std::string plain;
        plain.reserve(field.size());
        for (const char c : field) {
            if (c != '_')
                plain += char(std::toupper(static_cast<unsigned char>(c)));
        }
        return plain;
    }
};

} // namespace vemi
