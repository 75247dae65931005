#pragma once

#include <memory>

namespace vemi {

class QCJobTemplate;

// A copy of a template as it is now, cheap enough to take on the GUI thread
// after every pause in editing: the objects the editor changes in place (the
// template, its couples, checkpoints and pictures) are copied, everything it
// only ever replaces (standards, tolerances, properties, areas' positions and
// sizes, the configuration, the picture bytes) is shared. No one changes the
// copy afterwards, so it can be encoded on another thread while the editing
// goes on.
class TemplateFreeze
{
public:
    static std::shared_ptr<QCJobTemplate> of(const QCJobTemplate& jobTemplate);
};

} // namespace vemi
