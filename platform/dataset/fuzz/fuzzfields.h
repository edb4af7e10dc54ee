#pragma once

#include "platform/dataset/fielddef.h"
#include "platform/fuzzsupport/harness.h"

#include <memory>

namespace tk::dataset::fuzz {

using tk::fuzz::require;

// Fields of every kind, a key among them, and a nested dataset: what the harnesses read packets and
// batches against, and what the seeds are written with.
inline Fields everyKindOfField()
{
    const auto field = [](const char* name, ValueKind kind, int size = 0, bool key = false) {
        return FieldDef{QString::fromLatin1(name), kind, size, key, false, {}};
    };
    auto lines = std::make_shared<const Fields>(std::vector<FieldDef>{field("C_CodItem", ValueKind::Integer, 0, true),
                                                                      field("C_Descricao", ValueKind::String, 40)});
    FieldDef nested = field("cds_items", ValueKind::Unknown);
    nested.nested = std::move(lines);
    return Fields({field("C_CodWork", ValueKind::Integer, 0, true), field("C_Valor", ValueKind::Float),
                   field("C_Excluido", ValueKind::Boolean), field("C_DataReg", ValueKind::DateTime),
                   field("C_Data", ValueKind::Date), field("C_Hora", ValueKind::Time),
                   field("C_Nome", ValueKind::String, 50), field("C_Obs", ValueKind::Memo),
                   field("C_Foto", ValueKind::Blob), nested});
}

} // namespace tk::dataset::fuzz
