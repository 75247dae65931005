/*
 * Builds template parts for tests from a few names. It makes standards holding one Lab value under
 * a colorimetric condition, tolerance sets, checkpoints with an image area, couples, and whole
 * check lists parsed from the one-line text that checkListText() writes. Parsing yields plain
 * checkpoints and couples, and couples set their members' match points.
 */
#pragma once

#include "tests/common/PropertyFixtures.h"

#include "host/domain/AppearanceValues.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/ColorimetricCondition.h"
#include "host/domain/LabToleranceBase.h"
#include "host/domain/LabValue.h"
#include "host/domain/Position.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/domain/Standard.h"
#include "host/domain/ToleranceSet.h"

#include <QRect>
#include <QRegularExpression>

// Parts of a template: standards and tolerance sets under a condition, checkpoints, couples.
namespace TemplateBuilders {

inline std::shared_ptr<vemi::Standard> standardUnder(const std::string& name, const std::string& condition)
{
    auto standard = PropertyFixtures::named<vemi::Standard>(name);
    // The Lab numbers are fixed; only the condition string varies between standards.
    auto lab = std::make_shared<vemi::LabValue>(50, 10, -10);
    lab->setColorimetricCondition(condition);
    auto appearance = std::make_shared<vemi::AppearanceValues>();
    appearance->setColorValues({lab});
    standard->setAppearanceValuesList({appearance});
    return standard;
}

// A set of one dE2000 tolerance under illuminant/10.
inline std::shared_ptr<vemi::ToleranceSet> labToleranceSet(const std::string& name, const std::string& illuminant)
{
    auto tolerance = PropertyFixtures::named<vemi::LabToleranceBase>("dE2000");
    tolerance->setColorimetricCondition(std::make_shared<vemi::ColorimetricCondition>(illuminant, "10"));
    auto set = PropertyFixtures::named<vemi::ToleranceSet>(name);
    set->setTolerances({tolerance});
    return set;
}

inline std::shared_ptr<vemi::CheckPoint> checkPoint(const std::string& name)
{
    return PropertyFixtures::named<vemi::CheckPoint>(name);
}

inline void giveArea(vemi::CheckPoint& point, std::vector<unsigned char> imageData, const QRect& rect)
{
    // The checkpoint must already have a schematic image. The rectangle's corner becomes its
    // position, and its width and height become its size.
    point.schematicImage()->setImageData(std::move(imageData));
    point.setPosition(std::make_shared<vemi::Position>(rect.x(), rect.y()));
    point.setSize(std::make_shared<vemi::Size>(rect.width(), rect.height()));
}

// The members get the match points <CP1> and <CP2>.
inline std::shared_ptr<vemi::CheckPointCouple> couple(const std::string& letter,
                                                      const std::vector<std::shared_ptr<vemi::CheckPoint>>& members)
{
    // Only the first two members get match points. A one-member couple gets just <CP1>, and
    // further members keep whatever they had.
    for (std::size_t i = 0; i < members.size() && i < 2; ++i)
        members[i]->setMatchPoint(i == 0 ? "<CP1>" : "<CP2>");
    auto result = PropertyFixtures::named<vemi::CheckPointCouple>(letter);
    result->setCheckPoints(members);
    return result;
}

// A check list as checkListText() writes it, e.g. "P0, A[P1 P2], P3" (match points come from couple()).
inline std::vector<std::shared_ptr<vemi::CheckListItem>> checkList(const QString& text)
{
    std::vector<std::shared_ptr<vemi::CheckListItem>> items;
    // Matches a word, optionally followed by a bracketed member list. The global match skips the
    // commas and spaces between entries.
    const QRegularExpression entry(QStringLiteral("(\\w+)(?:\\[([^\\]]*)\\])?"));
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const std::string name = match.captured(1).toStdString();
        // Without a bracket group the entry is a plain checkpoint. "A[]" does have the group,
        // empty, and becomes a couple without members.
        if (match.capturedStart(2) < 0) {
            items.push_back(checkPoint(name));
            continue;
        }
        std::vector<std::shared_ptr<vemi::CheckPoint>> members;
        for (const QString& member : match.captured(2).split(' ', Qt::SkipEmptyParts))
            members.push_back(checkPoint(member.section('<', 0, 0).toStdString()));
        items.push_back(couple(name, members));
    }
    return items;
}

} // namespace TemplateBuilders
