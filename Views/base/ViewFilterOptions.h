#pragma once

class COptions;
class TextSetting;
class ToggleSetting;

// Where a view keeps its own filter in the options: its Categories text, its
// NoCategories switch and, in the views that show tasks among other items,
// its Tasks switch (null elsewhere).
struct ViewFilterOptions {
    TextSetting* categories = nullptr;
    ToggleSetting* noCategories = nullptr;
    ToggleSetting* tasks = nullptr;
};

// Picks a view's filter options out of the options object. A view names it
// once; it is asked each time, as the options object is made after the views.
using ViewFilterOptionsOf = ViewFilterOptions (*)(COptions& options);
