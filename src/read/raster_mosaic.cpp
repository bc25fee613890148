#include "read/raster_mosaic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <cpl_minixml.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_utils.h>
#include <ogr_srs_api.h>

#include "read/gdal_descriptor_file.h"
#include "read/gdal_session.h"
#include "files/input_file.h"
#include "read/raster_dataset.h"
#include "read/raster_kind.h"

namespace {

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool refuse(LoadFailure& failure, const std::string& path, std::string reason, bool tileRefused) {
    failure = LoadFailure{path, std::move(reason), tileRefused};
    return false;
}

// A list of option words for GDAL's utilities, freed with the object.
class Words {
public:
    explicit Words(std::initializer_list<std::string> words) {
        for (const std::string& word : words) list_ = CSLAddString(list_, word.c_str());
    }
    ~Words() { CSLDestroy(list_); }
    Words(const Words&) = delete;
    Words& operator=(const Words&) = delete;
    char** get() const { return list_; }

private:
    char** list_ = nullptr;
};

struct XmlTree {
    void operator()(CPLXMLNode* node) const { CPLDestroyXMLNode(node); }
};
struct CplText {
    void operator()(char* text) const { CPLFree(text); }
};

// The coordinate system of a dataset as WKT, "" when it has none.
std::string crsOf(GDALDatasetH dataset) {
    const char* wkt = GDALGetProjectionRef(dataset);
    return wkt ? wkt : "";
}

bool sameCrs(const std::string& a, const std::string& b) {
    if (a == b) return true;
    OGRSpatialReferenceH first = OSRNewSpatialReference(a.c_str());
    OGRSpatialReferenceH second = OSRNewSpatialReference(b.c_str());
    const bool same = first && second && OSRIsSame(first, second);
    OSRDestroySpatialReference(first);
    OSRDestroySpatialReference(second);
    return same;
}

// What the builder is given for a tile: GDAL's name for it, and how it
// must first be made over in memory to join the others.
struct TileEntry {
    std::string name;
    GDALDataType type;
    bool warped;
};

// The mosaic's tiles while it is put together: each registered with GDAL
// under a name of its own, and, where a tile must be made over first (warped
// into the first tile's system, or its values turned into floats where the
// tiles' types differ, which the builder would otherwise leave out), the
// description of that, held in memory.
class MosaicTiles {
public:
    ~MosaicTiles() {
        for (const std::string& madeOver : madeOver_) VSIUnlink(madeOver.c_str());
    }

    // Checks the tile at path and adds it; on a refusal, says why.
    bool add(const std::string& path, LoadFailure& failure) {
        std::string reason;
        InputFile file;
        if (!file.open(path, AcceptedFiles::RegularOnly, reason)) return refuse(failure, path, reason, false);
        length_ += file.statedLength();
        files_.push_back(std::make_unique<GdalPathFile>(path, baseName(path)));
        const GdalPathFile& registered = *files_.back();
        GdalErrorCatcher errors(registered.path(), baseName(path));
        const GdalDataset dataset(GDALOpenEx(registered.path().c_str(),
                                             GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                                             allowedRasterDrivers(), nullptr, nullptr));
        if (!registered.made() || !dataset) return refuse(failure, path, errors.firstFailure("not a raster file"), false);
        std::array<double, 6> transform{};
        if (GDALGetGeoTransform(dataset.get(), transform.data()) != CE_None)
            return refuse(failure, path, "has no place on the map, which a mosaic's tiles are joined by", true);
        if (transform[2] != 0 || transform[4] != 0)
            return refuse(failure, path, "is turned on the map, which a mosaic's tiles cannot be", true);
        const RasterKind kind = kindOf(dataset.get());
        if (kind != RasterKind::Elevation && kind != RasterKind::Grey)
            return refuse(failure, path, "is a colour picture, not elevation: a mosaic's tiles are heights", true);
        GDALRasterBandH band = GDALGetRasterBand(dataset.get(), 1);
        const std::string crs = crsOf(dataset.get());
        if (tiles_.empty()) {
            crs_ = crs;
            const char* unit = GDALGetRasterUnitType(band);
            unit_ = unit ? unit : "";
        } else if (!crs_.empty() && crs.empty()) {
            return refuse(failure, path, "has no coordinate system, which the mosaic's first tile has", true);
        }
        const bool warped = !tiles_.empty() && !crs_.empty() && !sameCrs(crs, crs_);
        tiles_.push_back({registered.path(), GDALGetRasterDataType(band), warped});
        paths_.push_back(path);
        return true;
    }

    // The tiles as one raster, of 32-bit floats, NaN where nothing has data;
    // null, with the reason, when GDAL cannot join them.
    GdalDataset join(LoadFailure& failure) {
        const std::string& firstPath = paths_.front();
        std::vector<std::string> names;
        const bool oneType = std::all_of(tiles_.begin(), tiles_.end(), [&](const TileEntry& tile) {
            return tile.type == tiles_.front().type && !tile.warped;
        });
        for (size_t k = 0; k < tiles_.size(); ++k) {
            names.push_back(oneType || (tiles_[k].type == GDT_Float32 && !tiles_[k].warped) ? tiles_[k].name
                                                                                        : madeOver(k, failure));
            if (names.back().empty()) return nullptr;
        }
        GdalErrorCatcher errors(names.front(), baseName(firstPath));
        std::vector<const char*> pointers;
        for (const std::string& name : names) pointers.push_back(name.c_str());
        const Words words{"-b", "1", "-resolution", "highest", "-allow_projection_difference"};
        GDALBuildVRTOptions* options = GDALBuildVRTOptionsNew(words.get(), nullptr);
        const GdalDataset built(options ? GDALBuildVRT("", static_cast<int>(pointers.size()), nullptr,
                                                       pointers.data(), options, nullptr)
                                        : nullptr);
        GDALBuildVRTOptionsFree(options);
        char** description = built ? GDALGetMetadata(built.get(), "xml:VRT") : nullptr;
        const std::unique_ptr<CPLXMLNode, XmlTree> tree(description && *description ? CPLParseXMLString(*description)
                                                                                     : nullptr);
        CPLXMLNode* band = tree ? CPLGetXMLNode(tree.get(), "VRTRasterBand") : nullptr;
        if (!band) {
            refuse(failure, firstPath, errors.firstFailure("the tiles cannot be joined"), false);
            return nullptr;
        }
        // Floats hold every tile's values, whatever their type, and NaN
        // marks the gaps as no data where an integer type could not.
        CPLSetXMLValue(band, "#dataType", "Float32");
        CPLSetXMLValue(band, "NoDataValue", "nan");
        if (!unit_.empty()) CPLSetXMLValue(band, "UnitType", unit_.c_str());
        const std::unique_ptr<char, CplText> text(CPLSerializeXMLTree(tree.get()));
        static const char* const vrtOnly[] = {"VRT", nullptr};
        GdalDataset joined(GDALOpenEx(text.get(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, vrtOnly,
                                      nullptr, nullptr));
        if (!joined) refuse(failure, firstPath, errors.firstFailure("the tiles cannot be joined"), false);
        return joined;
    }

    uint64_t length() const { return length_; }

private:
    // Tile k made over as floats, warped into the first tile's system when
    // it lies in another (bilinearly, no data outside it), described in
    // memory; "" with the reason when GDAL cannot.
    std::string madeOver(size_t k, LoadFailure& failure) {
        const TileEntry& tile = tiles_[k];
        GdalErrorCatcher errors(tile.name, baseName(paths_[k]));
        const GdalDataset dataset(GDALOpenEx(tile.name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                             allowedRasterDrivers(), nullptr, nullptr));
        const std::string made = "/vsimem/reliefscope-mosaic" + tile.name + ".vrt";
        GdalDataset result;
        if (dataset && tile.warped) {
            const Words words{"-of", "VRT", "-t_srs", crs_, "-r", "bilinear", "-ot", "Float32", "-dstnodata", "nan"};
            GDALWarpAppOptions* options = GDALWarpAppOptionsNew(words.get(), nullptr);
            GDALDatasetH sources[] = {dataset.get()};
            if (options) result.reset(GDALWarp(made.c_str(), nullptr, 1, sources, options, nullptr));
            GDALWarpAppOptionsFree(options);
        } else if (dataset) {
            const Words words{"-of", "VRT", "-ot", "Float32"};
            GDALTranslateOptions* options = GDALTranslateOptionsNew(words.get(), nullptr);
            if (options) result.reset(GDALTranslate(made.c_str(), dataset.get(), options, nullptr));
            GDALTranslateOptionsFree(options);
        }
        if (!result) {
            refuse(failure, paths_[k], errors.firstFailure("cannot be joined to the first tile"), false);
            return "";
        }
        madeOver_.push_back(made);
        return made;
    }

    std::vector<std::unique_ptr<GdalPathFile>> files_;
    std::vector<TileEntry> tiles_;
    std::vector<std::string> paths_;
    std::vector<std::string> madeOver_;
    std::string crs_;
    std::string unit_;
    uint64_t length_ = 0;
};

}  // namespace

bool loadMosaicGrid(PixelGrid& grid, const std::vector<std::string>& tiles, GridReduction& reduction,
                    LoadFailure& failure, ShortData damaged, LoadProgress* progress, unsigned threads) {
    if (tiles.empty()) return refuse(failure, "", "a mosaic needs at least one tile", true);
    prepareGdal();
    MosaicTiles mosaic;
    for (const std::string& path : tiles)
        if (!mosaic.add(path, failure)) return false;
    const GdalDataset joined = mosaic.join(failure);

    if (!joined) return false;
    const std::string name = baseName(tiles.front());
    std::string reason;
    const RasterOutcome outcome = decodeOpenRaster(joined.get(), {"", name, nullptr, 0, mosaic.length()}, grid,
                                                   reduction, reason, damaged, progress, threads);
    if (outcome != RasterOutcome::Read) return refuse(failure, tiles.front(), reason, false);
    return true;
}
