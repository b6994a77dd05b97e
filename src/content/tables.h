#pragma once

#include <string>
#include <vector>

#include "content/records.h"

// The content tables, each filled once by the catalog's lazy build. Internal to dvl_content.
namespace dvl::tables {

std::vector<CategoryEntry> build_categories();
// Products take their glyph from their category, so the categories come first.
std::vector<ProductData> build_products(const std::vector<CategoryEntry>& categories);
std::vector<ShelfData> build_shelves();
std::vector<SupplierData> build_suppliers();
std::vector<EmployeeData> build_roles();
std::vector<TechData> build_techs();
std::vector<CompetitorEntry> build_competitors();
std::vector<EventEntry> build_events();
std::vector<std::string> build_first_names();
std::vector<std::string> build_surnames();
std::vector<std::string> build_tips();

}  // namespace dvl::tables
