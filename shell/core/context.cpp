/*
 * Supplies an asset provider that has no assets, so every lookup answers that nothing was found.
 */
#include "shell/context.h"

namespace shell {
namespace {
class NoAssets final : public AssetProvider {
 public:
  std::optional<std::string> get(std::string_view) const override { return std::nullopt; }
};
}  // namespace

std::unique_ptr<AssetProvider> no_assets() { return std::make_unique<NoAssets>(); }

}  // namespace shell
