// Stands in for a product folder that has no code yet.
