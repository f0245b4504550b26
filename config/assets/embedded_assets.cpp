#include "config/assets/embedded_assets.h"

namespace quillory_app {

// Defined by the table that the build generates from web/dist.
const shell::EmbeddedAssetRecord& embedded_asset_record();

std::unique_ptr<shell::AssetProvider> embedded_assets() {
  return shell::embedded_asset_provider(embedded_asset_record());
}

}  // namespace quillory_app
