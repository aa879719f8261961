#pragma once
// Makes the UI components nameable in scenes and templates, "@sprites/<name>" (PNG, with the
// nine-slice border from the folder's index.json when it lists one) loadable into Sprite fields
// and "@fonts/<name>" (TrueType or OpenType) into Font fields.
namespace bf {

class TypeRegistry;

void RegisterUiTypes(TypeRegistry& r);

}  // namespace bf
