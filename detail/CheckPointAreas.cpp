#include "detail/CheckPointAreas.h"

#include "checkpoints/CheckZoneEditor.h"
#include "detail/SchematicPane.h"
#include "model/QCJobTemplateModel.h"

#include <QPixmap>

namespace vemi {

CheckPointAreas::CheckPointAreas(SchematicPane* pane, CheckZoneEditor* checkList,
                                 std::shared_ptr<QCJobTemplateModel> model, QObject* parent)
    : QObject(parent)
    , m_pane(pane)
    , m_checkList(checkList)
    , m_model(std::move(model))
{
    connect(checkList, &CheckZoneEditor::sgCheckPointSelected, pane, &SchematicPane::highlight);
    connect(pane, &SchematicPane::sgMarkClicked, checkList, &CheckZoneEditor::selectCheckPoint);
    connect(pane, &SchematicPane::sgAreaMoved, this, &CheckPointAreas::move);
}

bool CheckPointAreas::isCheckPoint(int cpIndex) const
{
    return cpIndex >= 0 && cpIndex < m_model->checkPointCount();
}

void CheckPointAreas::take(int cpIndex)
{
    QPixmap area;
    QRect rect;
    if (!isCheckPoint(cpIndex) || !m_pane->takeArea(&area, &rect))
        return;
    m_model->setCheckPointImage(cpIndex, area, rect);
    m_checkList->setCurrentThumbnail(cpIndex, area);
    m_pane->bandTaken();
    // A checkpoint that had an area keeps its place among the marks: only
    // its mark moves. One without gets a place, and the later marks move on.
    if (!m_pane->moveMark(cpIndex, rect)) {
        m_pane->beginMarks();
        m_checkList->publishCheckPoints();
    }
}

// The thumbnail is cut again from the area's new place.
void CheckPointAreas::move(int cpIndex, QRect rect, bool byKeys)
{
    QPixmap area;
    if (!isCheckPoint(cpIndex) || !m_pane->cutArea(&rect, &area))
        return;
    if (byKeys)
        m_model->moveCheckPointArea(cpIndex, area, rect);
    else
        m_model->setCheckPointImage(cpIndex, area, rect);
    m_checkList->setCurrentThumbnail(cpIndex, area);
    m_pane->moveMark(cpIndex, rect);
    emit sgModified();
}

} // namespace vemi
