/*
 * Builds one template with every part an edit can reach filled in, using the TemplateBuilders and
 * PropertyFixtures helpers, for tests that need each field of the editor to hold something.
 */
#pragma once

#include "tests/common/TemplateBuilders.h"
#include "tests/common/TestPictures.h"

#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/TagValue.h"

// A template in use: every part that an edit can change holds something.
inline std::shared_ptr<vemi::QCJobTemplate> fullTemplate()
{
    using namespace TemplateBuilders;
    // Each checkpoint gets a 20x20 area at y 30, and x steps by 40 (20, 60, 100, 140), so no two
    // areas overlap.
    const auto placed = [](const std::string& name, int x) {
        auto point = checkPoint(name);
        giveArea(*point, TestPictures::pngBytes(QSize(20, 20), Qt::darkGreen), QRect(x, 30, 20, 20));
        return point;
    };
    auto jobTemplate = PropertyFixtures::named<vemi::QCJobTemplate>("Door Panel Trim");
    jobTemplate->setDescription("Left door");
    jobTemplate->setEnableRepeat(true);
    jobTemplate->setStandards({standardUnder("Grey", "D65/10"), standardUnder("Red", "D65/10")});
    jobTemplate->setSharedToleranceSets({labToleranceSet("Tight", "D65")});
    jobTemplate->setTagDefinitions({PropertyFixtures::definition("Plant", "North")});
    // Made from the definition set just above, so it must come after that line.
    jobTemplate->setTagValues({vemi::TagValue::forDefinition(*jobTemplate->tagDefinitions()[0], "North")});
    jobTemplate->setMeasurementConfiguration(PropertyFixtures::named<vemi::MeasurementConfiguration>("Sphere D65"));
    jobTemplate->schematicImage()->setImageData(TestPictures::pngBytes(QSize(300, 200), Qt::lightGray));
    jobTemplate->schematicImage()->setFormat("png");
    jobTemplate->schematicImage()->setName("door.png");
    jobTemplate->setCheckListItems(
        {placed("Handle", 20), placed("Pocket", 60), couple("A", {placed("Hinge", 100), placed("Latch", 140)})});
    return jobTemplate;
}
