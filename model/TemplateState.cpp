/*
 * Captures the chosen parts of a job template by keeping shared pointers and shared bytes rather
 * than copies, and writes back exactly those parts. The Parts flags control both capture() and
 * restore(), so parts that were not captured keep their defaults and are never written. Each
 * picture, whether the schematic or a checkpoint's cut-out, is held as the object itself plus its
 * name, original filename, format and bytes, so the same object comes back with its old contents.
 * Checkpoints named as touched get a full snapshot of their own fields.
 */
#include "model/TemplateState.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"

TemplateState::Picture TemplateState::Picture::of(const std::shared_ptr<vemi::SchematicImage>& image)
{
    Picture picture;
    picture.image = image;
    // A null image leaves every field empty. restore() on it then does nothing, while setting the
    // null image back still restores the absence of a picture.
    if (image) {
        picture.name = image->name();
        picture.originalFilename = image->originalFilename();
        picture.format = image->format();
        picture.bytes = image->sharedImageData();
    }
    return picture;
}

void TemplateState::Picture::restore() const
{
    if (!image)
        return;
    image->setName(name);
    image->setOriginalFilename(originalFilename);
    image->setFormat(format);
    image->setSharedImageData(bytes);
}

TemplateState::CheckPointFields TemplateState::CheckPointFields::of(const std::shared_ptr<vemi::CheckPoint>& checkPoint)
{
    CheckPointFields fields;
    fields.checkPoint = checkPoint;
    // Dereferences without a check; capture() passes only non-null checkpoints.
    fields.name = checkPoint->name();
    fields.matchPoint = checkPoint->matchPoint();
    fields.skippable = checkPoint->skippable();
    fields.autoStandard = checkPoint->autoStandard();
    fields.standard = checkPoint->standard();
    fields.tagDefinitions = checkPoint->tagDefinitions();
    fields.tagValues = checkPoint->tagValues();
    fields.position = checkPoint->position();
    fields.size = checkPoint->size();
    fields.cutOut = Picture::of(checkPoint->schematicImage());
    return fields;
}

void TemplateState::CheckPointFields::restore() const
{
    checkPoint->setName(name);
    checkPoint->setMatchPoint(matchPoint);
    checkPoint->setSkippable(skippable);
    checkPoint->setAutoStandard(autoStandard);
    checkPoint->setStandard(standard);
    checkPoint->setTagDefinitions(tagDefinitions);
    checkPoint->setTagValues(tagValues);
    checkPoint->setPosition(position);
    checkPoint->setSize(size);
    // The cut-out object is reattached first and then given back its old fields, which undoes
    // changes made to the object in place.
    checkPoint->setSchematicImage(cutOut.image);
    cutOut.restore();
}

TemplateState TemplateState::capture(const vemi::QCJobTemplate& jobTemplate, Parts parts,
                                     const std::vector<std::shared_ptr<vemi::CheckPoint>>& touched)
{
    TemplateState state;
    state.m_parts = parts;
    // Each flag is tested on its own, so any combination of parts can be captured.
    if (parts & Description)
        state.m_description = jobTemplate.description();
    if (parts & Repeat)
        state.m_repeat = jobTemplate.enableRepeat();
    if (parts & Standards)
        state.m_standards = jobTemplate.standards();
    if (parts & Tolerances) {
        state.m_sharedToleranceSets = jobTemplate.sharedToleranceSets();
        state.m_privateToleranceSets = jobTemplate.privateToleranceSets();
    }
    if (parts & Properties) {
        state.m_tagDefinitions = jobTemplate.tagDefinitions();
        state.m_tagValues = jobTemplate.tagValues();
    }
    if (parts & Configuration)
        state.m_configuration = jobTemplate.measurementConfiguration();
    if (parts & Schematic)
        state.m_schematic = Picture::of(jobTemplate.schematicImage());
    if (parts & CheckList)
        state.m_checkListItems = jobTemplate.checkListItems();
    // Null entries are skipped, so CheckPointFields::of never sees null.
    for (const auto& checkPoint : touched) {
        if (checkPoint)
            state.m_touched.push_back(CheckPointFields::of(checkPoint));
    }
    return state;
}

void TemplateState::restore(vemi::QCJobTemplate& jobTemplate) const
{
    if (m_parts & Description)
        jobTemplate.setDescription(m_description);
    if (m_parts & Repeat)
        jobTemplate.setEnableRepeat(m_repeat);
    if (m_parts & Standards)
        jobTemplate.setStandards(m_standards);
    if (m_parts & Tolerances) {
        jobTemplate.setSharedToleranceSets(m_sharedToleranceSets);
        jobTemplate.setPrivateToleranceSets(m_privateToleranceSets);
    }
    if (m_parts & Properties) {
        jobTemplate.setTagDefinitions(m_tagDefinitions);
        jobTemplate.setTagValues(m_tagValues);
    }
    if (m_parts & Configuration)
        jobTemplate.setMeasurementConfiguration(m_configuration);
    // As with cut-outs, the schematic object is set back before its fields are restored.
    if (m_parts & Schematic) {
        jobTemplate.setSchematicImage(m_schematic.image);
        m_schematic.restore();
    }
    if (m_parts & CheckList)
        jobTemplate.setCheckListItems(m_checkListItems);
    // Checkpoint fields are restored after the template-level parts, including the check list.
    for (const CheckPointFields& fields : m_touched)
        fields.restore();
}
