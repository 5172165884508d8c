/*
 * Copies ten captions from one settings category into a record by walking three parallel arrays
 * with a single index.
 */
#include "records/UserFieldCaptionMembers.h"

#include "records/RecordValues.h"

namespace ledgerbeam {
namespace {
const TFieldName kCaptions[] = {TFieldName("HeaderCaption1"), TFieldName("HeaderCaption2"),
                                TFieldName("HeaderCaption3"), TFieldName("HeaderCaption4"),
                                TFieldName("HeaderCaption5"), TFieldName("HeaderCaption6"),
                                TFieldName("HeaderCaption7"), TFieldName("HeaderCaption8"),
                                TFieldName("HeaderCaption9"), TFieldName("HeaderCaption10")};
}  // namespace

void AddUserFieldCaptionMembers(IToolkit& toolkit, int category, const TJsonKey (&captionKeys)[10],
                                const TJsonKey (&enabledKeys)[10], TJsonObject& o) {
  IToolkitObject& settings = toolkit.SystemSetup().UserFields(category);
  RequireInterface(settings, kUserFieldSettingsInterface2);
  // Returning before the loop leaves out both the captions and the flags, so the record never
  // carries one without the other.
  if (!settings.Supports(kUserFieldSettingsInterface5)) return;
  // Index 0 pairs HeaderCaption1 with captionKeys[0] and enabledKeys[0], so all three arrays must
  // keep the same order.
  for (std::size_t i = 0; i < std::size(kCaptions); ++i) {
    AddTextValue(o, captionKeys[i], settings, kCaptions[i]);
    o.AddBool(enabledKeys[i], true);
  }
}

}  // namespace ledgerbeam
