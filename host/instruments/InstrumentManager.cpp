/*
 * Builds a fixed list of simulated drivers, installs instruments for two of them, and tracks which
 * are connected and which one is preferred. Every lookup goes through instrument(), so connect,
 * disconnect and preference changes fail for a name without an installed instrument. Each change
 * that succeeds emits its signal with that instrument.
 */
#include "host/instruments/InstrumentManager.h"

#include "host/instruments/Instrument.h"
#include "host/instruments/InstrumentDriverInfo.h"
#include "host/instruments/MeasurementConditions.h"

namespace vemi {

namespace {

// Both colour instruments share these lists as their choices for illuminant and observer.
const QStringList kIlluminants{"D65", "D50", "A", "C", "F2", "F7", "F11"};
const QStringList kObservers{"2", "10"};

// A 45°/0° instrument with two apertures.
std::shared_ptr<MeasurementConditions> directionalConditions()
{
    // Each call returns a new object, so the instruments that hold this factory never share one
    // conditions set.
    auto conditions = std::make_shared<MeasurementConditions>("SimColor 45/0");
    conditions->addSetting("Illuminant", "D65", kIlluminants);
    conditions->addSetting("Observer", "10", kObservers);
    conditions->addSetting("Aperture", "8 mm", {"4 mm", "8 mm"});
    return conditions;
}

// A sphere instrument that can include or exclude the specular reflection.
std::shared_ptr<MeasurementConditions> sphereConditions()
{
    auto conditions = std::make_shared<MeasurementConditions>("SimColor Sphere d/8");
    conditions->addSetting("Illuminant", "D65", kIlluminants);
    conditions->addSetting("Observer", "10", kObservers);
    conditions->addSetting("Specular Component", "Included", {"Included", "Excluded"});
    conditions->addSetting("Aperture", "12 mm", {"6 mm", "12 mm"});
    conditions->addSetting("UV Filter", "Off", {"Off", "UV cut 400 nm"});
    return conditions;
}

} // namespace

InstrumentManager* InstrumentManager::instance()
{
    // Created on the first call and never deleted, so the pointer stays valid for the whole run.
    static InstrumentManager* manager = new InstrumentManager;
    return manager;
}

InstrumentManager::InstrumentManager()
{
    // Registering the shared-pointer type lets the signals below carry it across queued
    // connections.
    qRegisterMetaType<std::shared_ptr<vemi::Instrument>>("std::shared_ptr<vemi::Instrument>");
    m_drivers = {
        std::make_shared<InstrumentDriverInfo>(tr("SimColor 45/0 (simulated)"), QStringLiteral("simcolor45")),
        std::make_shared<InstrumentDriverInfo>(tr("SimColor Sphere d/8 (simulated)"), QStringLiteral("simcolorsphere")),
        std::make_shared<InstrumentDriverInfo>(tr("SimGloss 60 (simulated)"), QStringLiteral("simgloss60")),
    };
    // The gloss meter's driver is listed but not installed.
    m_installed[QStringLiteral("simcolor45")] = std::make_shared<Instrument>("SimColor 45/0", directionalConditions);
    // The sphere instrument also gets its factory as a function, not called here; simgloss60 gets
    // no entry, so instrument() returns empty for it.
    m_installed[QStringLiteral("simcolorsphere")] = std::make_shared<Instrument>("SimColor Sphere d/8", sphereConditions);
}

std::vector<std::shared_ptr<InstrumentDriverInfo>> InstrumentManager::supportedInstruments() const
{
    return m_drivers;
}

std::shared_ptr<Instrument> InstrumentManager::instrument(const QString& libraryName) const
{
    // Looks up with find, not operator[], so asking for an unknown name adds nothing to the map.
    const auto found = m_installed.find(libraryName);
    return found == m_installed.end() ? nullptr : found->second;
}

QString InstrumentManager::displayName(const QString& libraryName) const
{
    for (const auto& driver : m_drivers) {
        if (driver->libraryName() == libraryName)
            return driver->displayName();
    }
    return libraryName;
}

bool InstrumentManager::connectInstrument(const QString& libraryName)
{
    const auto attached = instrument(libraryName);
    // operator[] adds false for a name seen for the first time, so an installed instrument starts
    // disconnected; a second connect returns false and emits no signal.
    if (!attached || m_connected[libraryName])
        return false;
    m_connected[libraryName] = true;
    emit sgInstrumentConnected(attached);
    return true;
}

bool InstrumentManager::disconnectInstrument(const QString& libraryName)
{
    const auto attached = instrument(libraryName);
    if (!attached || !m_connected[libraryName])
        return false;
    m_connected[libraryName] = false;
    emit sgInstrumentDisconnected(attached);
    return true;
}

bool InstrumentManager::setPreferredInstrument(const QString& libraryName)
{
    const auto preferred = instrument(libraryName);
    // m_preferred starts empty, so the first valid name always changes it; the instrument does not
    // have to be connected to be chosen.
    if (!preferred || m_preferred == libraryName)
        return false;
    m_preferred = libraryName;
    emit sgPreferredInstrumentChanged(preferred);
    return true;
}

} // namespace vemi
