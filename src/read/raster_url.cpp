/*
 * Tells a URL from a file name by its lower-case prefix, builds GDAL's curl path for it, and sets
 * both HTTP timeouts process-wide.
 */
#include "read/raster_url.h"

#include <string>

#include <cpl_conv.h>

bool isRasterUrl(const std::string& path) { return path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0; }

std::string gdalPathOfUrl(const std::string& url) { return "/vsicurl/" + url; }

void setNetworkTimeout(int seconds) {
    const std::string value = std::to_string(seconds);
    CPLSetConfigOption("GDAL_HTTP_TIMEOUT", value.c_str());
    CPLSetConfigOption("GDAL_HTTP_CONNECTTIMEOUT", value.c_str());
}
