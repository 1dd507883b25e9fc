// The folder's registration unit: each category registers in its own source.
