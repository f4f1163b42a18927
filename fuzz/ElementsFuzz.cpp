// The element definitions file: read into the element table (replacing it
// only when whole), then every element's default properties made.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "numeric/Errors.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/Property.h"

int FuzzElements(const std::uint8_t *data, std::size_t size)
{
    try {
        LoadElementDefinitions(fuzz::InputFile(data, size, QStringLiteral(".dat")));
    } catch (const ETrellinError &) {
    }
    for (const Telement &e : ElementDefinitions()) {
        FindElement(e.Name);
        try {
            MakeDefaultProperties(e);
        } catch (const ETrellinError &) {
        }
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzElements)
