#pragma once

#include "host/domain/SharedBytes.h"

#include <QFlags>

#include <memory>
#include <string>
#include <vector>

namespace vemi {
class CheckListItem;
class CheckPoint;
class MeasurementConfiguration;
class Position;
class QCJobTemplate;
class SchematicImage;
class Size;
class Standard;
class TagDefinition;
class TagValue;
class ToleranceSet;
} // namespace vemi

// The parts of a job template that one edit may change, as they are at one
// moment: enough to put them back exactly. Objects and picture bytes are
// shared with the template, never copied, so that a long history of a
// template with a large picture costs little memory. Restoring relies on the
// editor replacing objects rather than changing them, except for the fields
// of the checkpoints named when the state was taken.
class TemplateState
{
public:
    enum Part {
        Description = 0x1,
        Repeat = 0x2,
        Standards = 0x4,
        Tolerances = 0x8,
        Properties = 0x10,
        Configuration = 0x20,
        Schematic = 0x40,
        // The order of the check list and which checkpoints are coupled.
        CheckList = 0x80,
    };
    Q_DECLARE_FLAGS(Parts, Part)

    // touched: checkpoints whose own fields (name, area, standard, …) the
    // edit may change.
    static TemplateState capture(const vemi::QCJobTemplate& jobTemplate, Parts parts,
                                 const std::vector<std::shared_ptr<vemi::CheckPoint>>& touched = {});
    void restore(vemi::QCJobTemplate& jobTemplate) const;
    Parts parts() const { return m_parts; }

private:
    // A picture object and its fields; the object itself is put back too,
    // so that its id stays.
    struct Picture
    {
        std::shared_ptr<vemi::SchematicImage> image;
        std::string name;
        std::string originalFilename;
        std::string format;
        vemi::SharedBytes bytes;

        static Picture of(const std::shared_ptr<vemi::SchematicImage>& image);
        void restore() const;
    };

    struct CheckPointFields
    {
        std::shared_ptr<vemi::CheckPoint> checkPoint;
        std::string name;
        std::string matchPoint;
        bool skippable = false;
        bool autoStandard = true;
        std::shared_ptr<vemi::Standard> standard;
        std::vector<std::shared_ptr<vemi::TagDefinition>> tagDefinitions;
        std::vector<std::shared_ptr<vemi::TagValue>> tagValues;
        std::shared_ptr<vemi::Position> position;
        std::shared_ptr<vemi::Size> size;
        Picture cutOut;

        static CheckPointFields of(const std::shared_ptr<vemi::CheckPoint>& checkPoint);
        void restore() const;
    };

    Parts m_parts;
    std::string m_description;
    bool m_repeat = false;
    std::vector<std::shared_ptr<vemi::Standard>> m_standards;
    std::vector<std::shared_ptr<vemi::ToleranceSet>> m_sharedToleranceSets;
    std::vector<std::shared_ptr<vemi::ToleranceSet>> m_privateToleranceSets;
    std::vector<std::shared_ptr<vemi::TagDefinition>> m_tagDefinitions;
    std::vector<std::shared_ptr<vemi::TagValue>> m_tagValues;
    std::shared_ptr<vemi::MeasurementConfiguration> m_configuration;
    Picture m_schematic;
    // A couple is never changed once it is in the check list (the model
    // makes a new one instead), so the list of items is all that is kept.
    std::vector<std::shared_ptr<vemi::CheckListItem>> m_checkListItems;
    std::vector<CheckPointFields> m_touched;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TemplateState::Parts)
