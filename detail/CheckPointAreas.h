#pragma once

#include <QObject>
#include <QRect>

#include <memory>

class CheckZoneEditor;
class QCJobTemplateModel;

namespace vemi {

class SchematicPane;

// The checkpoints' areas between the schematic pane, the check list and the
// template: an area taken from the band or moved on the picture is cut from
// the picture, stored in its checkpoint and shown in its row and its mark; a
// mark clicked chooses its row, and a row chosen highlights its mark. The
// pane, the editor and the model outlive it; GUI thread only.
class CheckPointAreas : public QObject
{
    Q_OBJECT

public:
    CheckPointAreas(SchematicPane* pane, CheckZoneEditor* checkList, std::shared_ptr<QCJobTemplateModel> model,
                    QObject* parent);

    // The band's area becomes checkpoint cpIndex's; nothing without a band
    // over a shown picture.
    void take(int cpIndex);

signals:
    // The template changed.
    void sgModified();

private:
    void move(int cpIndex, QRect rect, bool byKeys);
    bool isCheckPoint(int cpIndex) const;

    SchematicPane* m_pane;
    CheckZoneEditor* m_checkList;
    std::shared_ptr<QCJobTemplateModel> m_model;
};

} // namespace vemi
