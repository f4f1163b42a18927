/*
 * Defines the logging category that message filters address as trellin.schematic.
 */
#include "schematic/SchematicLog.h"

Q_LOGGING_CATEGORY(lcSchematic, "trellin.schematic")
